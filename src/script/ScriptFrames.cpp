/*
 * Keeps animation-frame callbacks in a map under rising ids, so the first entry is the oldest
 * request. RunFrame takes entries from the front, while callbacks may add, cancel or discard
 * others.
 */
#include "script/ScriptFrames.h"

#include "script/ScriptContext.h"

namespace talvon {

double ScriptFrames::Request(JSContext* cx, ScriptContext& owner, JS::HandleObject callback) {
  const uint64_t id = nextId_++;
  Callback& request = requests_[id];
  request.owner = &owner;
  request.function = std::make_unique<JS::PersistentRootedObject>(cx, callback);
  return static_cast<double>(id);
}

void ScriptFrames::Cancel(const ScriptContext& owner, double id) {
  // NaN fails this test too, and an id outside the range never reaches the cast, where it could be
  // undefined.
  if (!(id >= 1 && id < static_cast<double>(nextId_))) return;
  const auto found = requests_.find(static_cast<uint64_t>(id));
  if (found != requests_.end() && found->second.owner == &owner) requests_.erase(found);
}

void ScriptFrames::Discard(const ScriptContext& owner) {
  for (auto it = requests_.begin(); it != requests_.end();) {
    it = it->second.owner == &owner ? requests_.erase(it) : std::next(it);
  }
}

void ScriptFrames::RunFrame(JSContext* cx, const std::function<void()>& after_each) {
  if (running_) return;
  running_ = true;
  // With ids 1 and 2 waiting this is 3, so a request made by either callback stays queued.
  const uint64_t frame_start = nextId_;
  JS::RootedObject function(cx);
  JS::RootedValue now(cx);
  // Taken one at a time, since a callback may cancel those after it.
  while (!requests_.empty() && requests_.begin()->first < frame_start) {
    ScriptContext* owner = requests_.begin()->second.owner;
    function = *requests_.begin()->second.function;
    // Erased before the call, while the rooted function keeps the callback alive.
    requests_.erase(requests_.begin());
    now.setNumber(owner->PerformanceNow());
    owner->RunJob(cx, function, JS::HandleValueArray(now));
    after_each();
  }
  running_ = false;
}

}  // namespace talvon
