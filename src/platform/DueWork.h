// Work that falls due while a game runs (a script's timers and promise
// reactions) and may run only where the runtime already waits or presents a
// frame: at every flip, in Delay and GetKey, and in each map-engine frame.
// The script host registers it; this layer knows nothing of scripts.
#pragma once

#include <cstdint>
#include <functional>

namespace talvon {

struct DueWorkHook {
  std::function<void()> run;  // runs whatever is due now
  // Milliseconds on the clock (host::GetTime) until the next work falls due,
  // 0 when some is due now; UINT32_MAX when none is waiting.
  std::function<uint32_t()> untilDue;
  // Runs the work that waits for the next frame (before run), at each frame.
  std::function<void()> frame;
};

// Replaces the hook; a default one removes it.
void SetDueWorkHook(const DueWorkHook& hook);

// Runs the work that is due, if a hook is registered.
void RunDueWork();

// A frame begins: the work waiting for it runs, then whatever is due. Every
// flip is a frame (RunDueWorkAtFlip), except while a FrameLoop lives.
void RunFrameWork();

// At every flip: RunFrameWork, or, while a FrameLoop lives, RunDueWork.
void RunDueWorkAtFlip();

// While one lives, the loop that made it (the map engine) calls RunFrameWork
// once for each of its frames, presented or skipped, and its flips are no
// frames of their own.
class FrameLoop {
 public:
  FrameLoop();
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;
};

// The earlier of deadline and the moment the next work falls due, so that a
// wait wakes for it.
uint32_t DueWorkDeadline(uint32_t deadline);

}  // namespace talvon
