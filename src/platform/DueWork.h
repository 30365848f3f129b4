// Work that falls due while a game runs (a script's timers and promise
// reactions) and may run only where the runtime already waits or presents a
// frame: at every flip, in Delay and GetKey, and in each map-engine frame.
// The script host installs it; this layer knows nothing of scripts.
#pragma once

#include <cstdint>
#include <functional>

namespace talvon {

namespace host {
class Clock;
}

struct DueWorkHook {
  std::function<void()> run;  // runs whatever is due now
  // Milliseconds on the clock until the next work falls due, 0 when some is
  // due now; UINT32_MAX when none is waiting.
  std::function<uint32_t()> until_due;
  // Runs the work that waits for the next frame (before run), at each frame.
  std::function<void()> frame;
};

class DueWork {
 public:
  explicit DueWork(const host::Clock& clock) : clock_(clock) {}
  DueWork(const DueWork&) = delete;
  DueWork& operator=(const DueWork&) = delete;

  // Replaces the hook; an empty one removes it.
  void SetHook(DueWorkHook hook) { hook_ = std::move(hook); }

  // Runs the work that is due, if a hook is installed.
  void Run();

  // A frame begins: the work waiting for it runs, then whatever is due.
  // Every flip is a frame (RunAtFlip), except while a FrameLoop lives.
  void RunFrame();

  // At every flip: RunFrame, or, while a FrameLoop lives, Run.
  void RunAtFlip();

  // The earlier of deadline and the moment the next work falls due, so that
  // a wait wakes for it.
  uint32_t Deadline(uint32_t deadline) const;

 private:
  friend class FrameLoop;

  const host::Clock& clock_;
  DueWorkHook hook_;
  int frame_loops_ = 0;
};

// While one lives, the loop that made it (the map engine) calls RunFrame
// once for each of its frames, presented or skipped, and its flips are no
// frames of their own.
class FrameLoop {
 public:
  explicit FrameLoop(DueWork& work) : work_(work) { ++work_.frame_loops_; }
  ~FrameLoop() { --work_.frame_loops_; }
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

 private:
  DueWork& work_;
};

}  // namespace talvon
