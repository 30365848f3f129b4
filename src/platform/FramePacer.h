// Frames due at a rate by the millisecond clock, for the map engine's loop
// and for FlipScreen: whether a frame is on time, the drawing dropped while a
// loop is late, the wait for a frame's time, and the schedule started again
// when a loop has fallen too far behind.
#pragma once

#include <cstdint>
#include <functional>

namespace talvon {

namespace host {
class Clock;
}

// A catch-up limit of none: a late loop runs every frame it missed, however
// many.
constexpr int32_t kCatchUpEveryFrame = -1;

class FramePacer {
 public:
  // A late loop drops at most this many frames in a row.
  static constexpr int32_t kMaxFramesSkipped = 10;

  // Frames fall due by the clock; until Start, none do (rate 0).
  explicit FramePacer(host::Clock& clock) : clock_(clock) {}

  // Frames fall due `rate` a second (a negative rate counts as 0, no
  // pacing), the first a frame from now.
  void Start(int32_t rate);
  int32_t Rate() const { return static_cast<int32_t>(rate_); }

  // For a loop that checks a frame, draws it and then waits for its time
  // (the map engine). Whether the frame due is on time at `now`. A late
  // loop more than `catch_up` frames past the frame before it (never for
  // kCatchUpEveryFrame) starts the schedule again: the frame about to be
  // drawn has a whole frame from now.
  bool CheckFrame(uint32_t now, int32_t catch_up) { return Check(now, catch_up, kFrameUnits); }
  // Whether the frame due is still ahead of `now`.
  bool IsAhead(uint32_t now) const;
  // Whether to present a frame: when it is on time, or after
  // kMaxFramesSkipped dropped in a row; else it counts one more dropped.
  bool Presents(bool on_time);
  // Sleeps until the frame due when it is still ahead of `now`, which is the
  // time it was checked at.
  void WaitForFrame(uint32_t now) const;
  // The next frame falls due a frame after this one.
  void NextFrame() { due_ += kFrameUnits; }

  // For FlipScreen, where a script composes a frame, presents it, and then
  // waits for the next one's time before composing that: presents the
  // frame through `present` unless it was composed late (`on_time` false),
  // then checks the next frame, waits for it, and returns whether it is on
  // time. One started again after a late check is due at once, so that
  // the script composes it with a whole frame from now. At rate 0 it only
  // presents.
  bool PresentAndWait(bool on_time, int32_t catch_up, const std::function<void()>& present);

 private:
  // The schedule counts in milliseconds x the rate, so that every frame adds
  // exactly this much and no rounding drift builds up; pacing a frame costs
  // one multiplication and one comparison.
  static constexpr uint32_t kFrameUnits = 1000;

  // CheckFrame, with a schedule started again due `lead` units from now.
  bool Check(uint32_t now, int32_t catch_up, uint32_t lead);

  host::Clock& clock_;
  uint32_t rate_ = 0;
  uint32_t due_ = 0;     // in milliseconds x rate_, wrapping
  int32_t skipped_ = 0;  // frames dropped in a row
};

}  // namespace talvon
