// The millisecond clock of the whole system and the one helper every timed
// loop waits with.
#pragma once

#include <cstdint>
#include <functional>

namespace talvon::host {

// Milliseconds of a monotonic clock, unsigned 32-bit, wrapping.
uint32_t GetTime();
// The same, read by the game's script.
uint32_t GetGameTime();

// Tests replace the clock; null restores the real one. While a replacement is
// in place, waiting never sleeps in real time.
using ClockFunction = uint32_t (*)();
void SetClock(ClockFunction clock);

// Recorded and replayed runs, and --fast: the clock is driven by the frames,
// so a run sees the same times every time. It starts at a fixed value; every
// flip (OnClockFrame) lasts at least a display refresh at 60 Hz; a wait moves
// it to its end at once; paced for a player it never runs ahead of real
// time, sleeping instead; and a game that reads the time in a loop without
// waiting or flipping sees a millisecond pass every thousand reads
// (GetGameTime). A replaced clock (SetClock) still goes first.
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
void UseFrameClock(FramePace pace, const RunStart& start = RunStart{});
void OnClockFrame();

// Milliseconds since 1970 as the game's script sees the date: the real date,
// or on the frame clock its start's date moved on with it (read as
// GetGameTime reads).
double GetGameDate();
// The start of the frame clock's run; null while the clock is real.
const RunStart* FrameClockStart();

// False on the fast frame clock, where no message can come (the input is a
// replay's, delivered at the game's reads): a wait for one is skipped.
bool WaitsForMessages();

// Returns once GetTime() has reached deadline (wrapping arithmetic), in one
// sleep: waiting neither holds a core nor wakes it more than once.
void WaitUntil(uint32_t deadline);

// False while the frame clock or a replaced clock runs, when waits move the
// clock instead of sleeping.
bool WaitsInRealTime();

// Sleeps for up to ms milliseconds of real time, but never past what remains
// before deadline; used by loops that redraw while they wait.
void SleepTowards(uint32_t deadline, uint32_t ms);

// Work the runtime does in a wait of real time before it sleeps (the script
// engine's garbage collection), given the milliseconds the wait has; it
// returns within them. Null for none.
using IdleWork = std::function<void(uint32_t ms)>;
void SetIdleWork(IdleWork work);
// Runs the idle work in a wait of ms milliseconds of real time (none on a
// replaced or frame clock); returns the milliseconds it took.
uint32_t DoIdleWork(uint32_t ms);

}  // namespace talvon::host
