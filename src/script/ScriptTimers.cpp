#include "script/ScriptTimers.h"

#include "platform/host/Clock.h"
#include "script/ScriptContext.h"

namespace talvon {

double ScriptTimers::Add(JSContext* cx, ScriptContext& owner, JS::HandleObject callback,
                         const JS::HandleValueArray& args, uint32_t delay, bool repeats) {
  auto call = std::make_unique<JS::PersistentRootedVector<JS::Value>>(cx);
  if (!call->reserve(args.length() + 1)) return 0;
  call->infallibleAppend(JS::ObjectValue(*callback));
  for (size_t i = 0; i < args.length(); ++i) call->infallibleAppend(args[i]);
  const uint64_t id = nextId_++;
  Timer& timer = timers_[id];
  timer.owner = &owner;
  timer.repeats = repeats;
  timer.interval = delay;
  timer.call = std::move(call);
  Schedule(id, timer, Now() + delay);
  return static_cast<double>(id);
}

void ScriptTimers::Clear(const ScriptContext& owner, double id) {
  if (!(id >= 1 && id < static_cast<double>(nextId_))) return;
  const auto found = timers_.find(static_cast<uint64_t>(id));
  if (found == timers_.end() || found->second.owner != &owner) return;
  Unschedule(found->first, found->second);
  timers_.erase(found);
}

void ScriptTimers::Discard(const ScriptContext& owner) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.owner == &owner) {
      Unschedule(it->first, it->second);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void ScriptTimers::RunDue(JSContext* cx, const std::function<void()>& after_each) {
  if (schedule_.empty()) return;
  const uint64_t now = Now();
  const uint64_t before_order = nextOrder_;
  uint64_t id = 0;
  while (TakeDue(now, before_order, id)) {
    Fire(cx, id);
    after_each();
  }
}

uint32_t ScriptTimers::UntilNextDue() {
  if (schedule_.empty()) return UINT32_MAX;
  const uint64_t due = std::get<0>(*schedule_.begin());
  const uint64_t now = Now();
  if (due <= now) return 0;
  return due - now < UINT32_MAX ? static_cast<uint32_t>(due - now) : UINT32_MAX - 1;
}

// A clock that steps back (a test setting its clock anew) moves nothing.
uint64_t ScriptTimers::Now() {
  const uint32_t clock = clock_.GetTime();
  const int32_t step = clockStarted_ ? static_cast<int32_t>(clock - lastClock_) : 0;
  if (step > 0) now_ += static_cast<uint32_t>(step);
  clockStarted_ = true;
  lastClock_ = clock;
  return now_;
}

void ScriptTimers::Schedule(uint64_t id, Timer& timer, uint64_t due) {
  timer.due = due;
  timer.order = nextOrder_++;
  timer.scheduled = true;
  schedule_.emplace(timer.due, timer.order, id);
}

void ScriptTimers::Unschedule(uint64_t id, Timer& timer) {
  if (timer.scheduled) schedule_.erase(Slot{timer.due, timer.order, id});
  timer.scheduled = false;
}

bool ScriptTimers::TakeDue(uint64_t now, uint64_t before_order, uint64_t& id) {
  for (const Slot& slot : schedule_) {
    const auto [due, order, slot_id] = slot;
    if (due > now) return false;
    if (order < before_order) {
      id = slot_id;
      Unschedule(id, timers_.at(id));
      return true;
    }
  }
  return false;
}

// The callback and its arguments are copied out first: the callback may
// clear its own timer, or end its script, which drops the timer.
void ScriptTimers::Fire(JSContext* cx, uint64_t id) {
  Timer* timer = &timers_.at(id);
  ScriptContext& owner = *timer->owner;
  JS::RootedVector<JS::Value> call(cx);
  if (!call.appendAll(timer->call->get())) {
    timers_.erase(id);
    return;
  }
  const bool repeats = timer->repeats;
  const uint64_t previous_due = timer->due;
  if (!repeats) timers_.erase(id);
  JS::RootedObject callback(cx, &call[0].toObject());
  owner.RunJob(cx, callback, JS::HandleValueArray::subarray(call, 1, call.length() - 1));
  if (!repeats) return;
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;  // cleared by its callback, or its script is gone
  timer = &found->second;
  // Regular while on time; one that missed a whole period goes on a period
  // from now, rather than firing the periods it missed in a burst.
  const uint64_t now = Now();
  const uint64_t next = previous_due + timer->interval;
  Schedule(id, *timer, next > now ? next : now + timer->interval);
}

}  // namespace talvon
