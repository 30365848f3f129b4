#include "platform/DueWork.h"

#include <cstdint>

#include "platform/host/Clock.h"

namespace talvon {
namespace {

DueWorkHook due_work;
int frame_loops = 0;

}  // namespace

void SetDueWorkHook(const DueWorkHook& hook) { due_work = hook; }

void RunDueWork() {
  if (due_work.run) due_work.run();
}

void RunFrameWork() {
  if (due_work.frame) due_work.frame();
  RunDueWork();
}

void RunDueWorkAtFlip() {
  if (frame_loops > 0) {
    RunDueWork();
  } else {
    RunFrameWork();
  }
}

FrameLoop::FrameLoop() { ++frame_loops; }
FrameLoop::~FrameLoop() { --frame_loops; }

// Compared as wrapping differences from now, which stay right across the
// clock's 32-bit wrap.
uint32_t DueWorkDeadline(uint32_t deadline) {
  if (!due_work.untilDue) return deadline;
  const uint32_t until = due_work.untilDue();
  if (until == UINT32_MAX) return deadline;
  const uint32_t now = host::GetTime();
  const int32_t left = static_cast<int32_t>(deadline - now);
  return left > 0 && until < static_cast<uint32_t>(left) ? now + until : deadline;
}

}  // namespace talvon
