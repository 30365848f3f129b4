// The millisecond clock of the whole system and the one helper every timed
// loop waits with.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace talvon::host {

// How a run on the frame clock is paced (Clock::UseFrameClock).
enum class FramePace {
  kPlayer,    // a window: never ahead of real time
  kHeadless,  // never sleeps itself, but waits for a message take real time
  kFast,      // nothing waits for real time: the run is as fast as the machine
};
// What a run on the frame clock starts from besides its input, so that a
// repeated run sees it again: the date the game's clock shows at the start
// (milliseconds since 1970, UTC) and the seed of the scripts' Math.random.
struct RunStart {
  double date = 946684800000;  // 2000-01-01, for a recording that gives none
  uint32_t seed = 0x2545F491;
};

// The millisecond clock of the whole run and the one helper every timed
// loop waits with.
class Clock {
 public:
  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // Milliseconds of a monotonic clock, unsigned 32-bit, wrapping.
  uint32_t GetTime() const;
  // The same, read by the game's script.
  uint32_t GetGameTime();

  // Tests replace the clock; an empty function restores the real one. While
  // a replacement is in place, waiting never sleeps in real time.
  using Reading = std::function<uint32_t()>;
  void Replace(Reading clock) { replacement_ = std::move(clock); }

  // Recorded and replayed runs, and --fast: the clock is driven by the
  // frames, so a run sees the same times every time. It starts at a fixed
  // value; every flip (OnFrame) lasts at least a display refresh at 60 Hz; a
  // wait moves it to its end at once; paced for a player it never runs ahead
  // of real time, sleeping instead; and a game that reads the time in a loop
  // without waiting or flipping sees a millisecond pass every thousand reads
  // (GetGameTime). A replaced clock still goes first.
  void UseFrameClock(FramePace pace, const RunStart& start = RunStart{});
  void OnFrame();

  // Milliseconds since 1970 as the game's script sees the date: the real
  // date, or on the frame clock its start's date moved on with it (read as
  // GetGameTime reads).
  double GetGameDate();
  // The start of the frame clock's run; null while the clock is real.
  const RunStart* FrameClockStart() const { return frames_.on ? &frames_.start : nullptr; }

  // False on the fast frame clock, where no message can come (the input is a
  // replay's, delivered at the game's reads): a wait for one is skipped.
  bool WaitsForMessages() const { return !frames_.on || frames_.pace != FramePace::kFast; }

  // Returns once GetTime() has reached deadline (wrapping arithmetic), in one
  // sleep: waiting neither holds a core nor wakes it more than once.
  void WaitUntil(uint32_t deadline);

  // False while the frame clock or a replaced clock runs, when waits move the
  // clock instead of sleeping.
  bool WaitsInRealTime() const { return !frames_.on && !replacement_; }

  // Sleeps for up to ms milliseconds of real time, but never past what
  // remains before deadline; used by loops that redraw while they wait.
  void SleepTowards(uint32_t deadline, uint32_t ms);

  // Work the runtime does in a wait of real time before it sleeps (the
  // script engine's garbage collection), given the milliseconds the wait
  // has; it returns within them. Empty for none.
  using IdleWork = std::function<void(uint32_t ms)>;
  void SetIdleWork(IdleWork work) { idle_work_ = std::move(work); }
  // Runs the idle work in a wait of ms milliseconds of real time (none on a
  // replaced or frame clock); returns the milliseconds it took.
  uint32_t DoIdleWork(uint32_t ms);

 private:
  struct FrameClock {
    bool on = false;
    FramePace pace = FramePace::kPlayer;
    uint64_t us = 0;        // microseconds since the run started
    uint64_t frame_us = 0;  // when the last frame was shown
    unsigned reads = 0;     // the game's reads since the clock last moved
    uint64_t real_start_us = 0;
    RunStart start;
  };

  uint32_t FrameTime() const;
  void Pace() const;
  void FrameWait(uint32_t ms);
  int32_t Remaining(uint32_t deadline) const { return static_cast<int32_t>(deadline - GetTime()); }
  bool OnFrameClock() const { return frames_.on && !replacement_; }

  Reading replacement_;
  IdleWork idle_work_;
  FrameClock frames_;
};

}  // namespace talvon::host
