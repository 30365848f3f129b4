/*
 * Keeps the hooks in a list and runs a frame from a snapshot of their ids, looking each id up
 * again because a call may change the list.
 */
#include "engine/FrameHooks.h"

#include <algorithm>

namespace talvon {

void FrameHooks::Add(int32_t interval, const std::string& function) {
  hooks_.push_back(Hook{next_id_++, function, interval, 0});
}

void FrameHooks::Remove(const std::string& function) {
  auto hook = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.function == function; });
  if (hook != hooks_.end()) hooks_.erase(hook);
}

FrameHooks::Hook* FrameHooks::Find(uint64_t id) {
  auto hook = std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
  return hook == hooks_.end() ? nullptr : &*hook;
}

void FrameHooks::Run(const std::function<void(const std::string&)>& call) {
  std::vector<uint64_t> present;
  present.reserve(hooks_.size());
  for (const Hook& hook : hooks_) present.push_back(hook.id);
  for (uint64_t id : present) {
    Hook* hook = Find(id);
    // Counting comes before the test, so interval 3 calls on every third frame.
    if (!hook || ++hook->counter < hook->interval) continue;
    // Reset before the call, which may move the list's storage and leave `hook` dangling.
    hook->counter = 0;
    const std::string function = hook->function;  // the call may remove the hook
    call(function);
  }
}

}  // namespace talvon
