// An X server of its own (Xvfb) on a display it chooses (-displayfd), for
// tests that run the runtime in a real window; no name when Xvfb is not
// installed or does not start.
#pragma once

#include <sys/types.h>

#include <string>

namespace talvon::test {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay() { End(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }

  // Ends the server (which drops every client) and waits for it to go.
  void End();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace talvon::test
