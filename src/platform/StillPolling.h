// Whether a game has done nothing but wait for input for a while: it polls
// its input (a key, the mouse), and every frame it shows since it began is
// the frame before it again, with a poll before each. A frame that differs
// (an animation, a blinking prompt, a map whose tiles move), a frame shown
// with no poll before it (a pause of the game's own) or a read of the clock
// (a wait with a time-out) ends the span; work that changes nothing on
// screen does not. The span is measured on the game's clock; on a clock
// driven by the frames, which a loop that neither flips nor waits does not
// move, every kPollsPerMs polls also count as a millisecond of it.
#pragma once

#include <cstdint>

namespace talvon {

class StillPolling {
 public:
  static constexpr uint32_t kWaitMs = 5000;
  static constexpr uint32_t kPollsPerMs = 100;

  StillPolling() = default;
  explicit StillPolling(bool polls_pass_time) : polls_pass_time_(polls_pass_time) {}

  // A poll at now_ms of the game's clock: true once the span has lasted
  // kWaitMs.
  bool Polled(uint32_t now_ms) {
    if (!waiting_) {
      waiting_ = true;
      start_ms_ = now_ms;
      polls_ = 0;
    }
    ++polls_;
    polled_since_frame_ = true;
    return now_ms - start_ms_ >= kWaitMs || (polls_pass_time_ && polls_ / kPollsPerMs >= kWaitMs);
  }

  // Whether the next frame must be compared with the one before: only a
  // frame with a poll before it can go on a span.
  bool PolledSinceFrame() const { return polled_since_frame_; }

  // A frame is shown; `same`: it is the frame shown before it.
  void Shown(bool same) {
    if (!same || !polled_since_frame_) waiting_ = false;
    polled_since_frame_ = false;
  }

  // The game did something other than poll and show the same frame.
  void Worked() { waiting_ = false; }

 private:
  bool polls_pass_time_ = false;
  bool waiting_ = false;
  bool polled_since_frame_ = false;
  uint32_t start_ms_ = 0;
  uint64_t polls_ = 0;
};

}  // namespace talvon
