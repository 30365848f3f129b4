#include "platform/DueWork.h"

#include "platform/host/Clock.h"

namespace talvon {

void DueWork::Run() {
  if (hook_.run) hook_.run();
}

void DueWork::RunFrame() {
  if (hook_.frame) hook_.frame();
  Run();
}

void DueWork::RunAtFlip() {
  if (frame_loops_ > 0) {
    Run();
  } else {
    RunFrame();
  }
}

// Compared as wrapping differences from now, which stay right across the
// clock's 32-bit wrap.
uint32_t DueWork::Deadline(uint32_t deadline) const {
  if (!hook_.until_due) return deadline;
  const uint32_t until = hook_.until_due();
  if (until == UINT32_MAX) return deadline;
  const uint32_t now = clock_.GetTime();
  const int32_t left = static_cast<int32_t>(deadline - now);
  return left > 0 && until < static_cast<uint32_t>(left) ? now + until : deadline;
}

}  // namespace talvon
