// The timers of setTimeout and setInterval. Each belongs to the script that
// set it and falls due on the runtime's clock (host::Clock), which recorded
// and replayed runs drive by the frames, so a replay fires every timer on the
// frame it fired on when recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <js/GCVector.h>
#include <jsapi.h>

namespace talvon {

namespace host {
class Clock;
}

class ScriptContext;

class ScriptTimers {
 public:
  explicit ScriptTimers(const host::Clock& clock) : clock_(clock) {}

  // A timer due delay milliseconds from now that calls callback with args;
  // its id (counting from 1), or 0 when memory ran out.
  double Add(JSContext* cx, ScriptContext& owner, JS::HandleObject callback, const JS::HandleValueArray& args,
             uint32_t delay, bool repeats);

  // Drops the owner's timer of that id; another script's, or an unknown id,
  // is left alone.
  void Clear(const ScriptContext& owner, double id);

  // Drops every timer of a script that is going away.
  void Discard(const ScriptContext& owner);

  // Calls each timer that is due, earliest first (in the order they were set
  // when due together), and after_each after each call. Timers set or
  // rescheduled meanwhile wait for the next call, so a timer that sets
  // itself again cannot hold the runtime here.
  void RunDue(JSContext* cx, const std::function<void()>& after_each);

  // Milliseconds until the next timer falls due (0 if one is due now);
  // UINT32_MAX when no timer is set.
  uint32_t UntilNextDue();

  bool Empty() const { return timers_.empty(); }

 private:
  struct Timer {
    ScriptContext* owner = nullptr;
    bool repeats = false;
    uint32_t interval = 0;
    uint64_t due = 0;
    uint64_t order = 0;      // when it was set or last rescheduled
    bool scheduled = false;  // false while a repeating timer's callback runs
    // The callback, then its arguments.
    std::unique_ptr<JS::PersistentRootedVector<JS::Value>> call;
  };
  using Slot = std::tuple<uint64_t, uint64_t, uint64_t>;  // due, order set, id

  uint64_t Now();
  void Schedule(uint64_t id, Timer& timer, uint64_t due);
  void Unschedule(uint64_t id, Timer& timer);
  bool TakeDue(uint64_t now, uint64_t before_order, uint64_t& id);
  void Fire(JSContext* cx, uint64_t id);

  const host::Clock& clock_;
  std::map<uint64_t, Timer> timers_;
  std::set<Slot> schedule_;  // the timers waiting, earliest first; a running interval is not in it
  uint64_t nextId_ = 1;
  uint64_t nextOrder_ = 0;
  // The 32-bit clock widened, so that due times never wrap.
  bool clockStarted_ = false;
  uint32_t lastClock_ = 0;
  uint64_t now_ = 0;
};

}  // namespace talvon
