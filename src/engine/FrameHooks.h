// The game-script functions the map engine calls every n frames, and (each
// added with interval 1) those it calls over every frame it draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvon {

class FrameHooks {
 public:
  // Appends a hook whose count starts at 0; one name may be added many times.
  void Add(int32_t interval, const std::string& function);
  // Removes the first hook of exactly this name, if any.
  void Remove(const std::string& function);

  // One frame: counts every hook present when the frame starts, in order,
  // and calls `call` with the name of each that is due. Hooks added or
  // removed by those calls take effect at once: a removed hook is not run, an
  // added one waits for the next frame, and no hook is passed over or run
  // twice.
  void Run(const std::function<void(const std::string&)>& call);

  int Count() const { return static_cast<int>(hooks_.size()); }

 private:
  struct Hook {
    uint64_t id;  // tells hooks of one name apart while calls change the list
    std::string function;
    int32_t interval;  // 1 or less: every frame
    int32_t counter;
  };
  Hook* Find(uint64_t id);

  std::vector<Hook> hooks_;  // in the order they were added
  uint64_t next_id_ = 0;
};

}  // namespace talvon
