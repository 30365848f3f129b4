// The directory stack through which the working directory is changed and
// restored: every Enter is matched by one Leave.
#pragma once

#include <string>
#include <vector>

namespace talvon {

class DirectoryStack {
 public:
  // Pushes the working directory, then changes to name (which may be relative).
  bool Enter(const std::string& name);
  // Pops the most recently pushed directory and makes it the working one again.
  bool Leave();

 private:
  std::vector<std::string> entered_from_;
};

}  // namespace talvon
