#include "platform/host/Clock.h"

#include <time.h>

#include <algorithm>

#include "platform/host/Sleep.h"

namespace talvon::host {
namespace {

uint64_t RealMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

uint32_t RealTime() { return static_cast<uint32_t>(RealMicroseconds() / 1000); }

// One sleep to the start of the deadline's millisecond, which the wake-up
// reaches or passes by well under a millisecond; both times come from one
// reading of the clock, so a millisecond ticking between them cannot stretch
// the wait.
void SleepUntilMillisecond(uint32_t deadline) {
  const uint64_t now_ms = RealMicroseconds() / 1000;
  const int32_t left = static_cast<int32_t>(deadline - static_cast<uint32_t>(now_ms));
  if (left <= 0) return;
  SleepUntil((now_ms + static_cast<uint64_t>(left)) * 1000);
}

constexpr uint32_t kFrameClockStart = 1000000;  // far from 0, which some games treat as unset
constexpr uint64_t kRefreshUs = 16667;
constexpr unsigned kReadsPerMs = 1000;

}  // namespace

uint32_t Clock::FrameTime() const { return kFrameClockStart + static_cast<uint32_t>(frames_.us / 1000); }

// With real waits, the frame clock never runs ahead of real time: a player
// sees the game at its own speed (a slow machine still slows it down).
void Clock::Pace() const {
  if (frames_.pace != FramePace::kPlayer) return;
  const uint64_t real = RealMicroseconds() - frames_.real_start_us;
  if (frames_.us > real) SleepMs(static_cast<uint32_t>((frames_.us - real) / 1000));
}

// A wait on the frame clock of ms milliseconds.
void Clock::FrameWait(uint32_t ms) {
  frames_.us = (frames_.us / 1000 + ms) * 1000;
  frames_.reads = 0;
  Pace();
}

uint32_t Clock::GetTime() const {
  if (replacement_) return replacement_();
  return frames_.on ? FrameTime() : RealTime();
}

uint32_t Clock::GetGameTime() {
  if (OnFrameClock() && ++frames_.reads >= kReadsPerMs) {
    frames_.reads = 0;
    frames_.us += 1000;
  }
  return GetTime();
}

void Clock::UseFrameClock(FramePace pace, const RunStart& start) {
  frames_ = FrameClock{};
  frames_.on = true;
  frames_.pace = pace;
  frames_.start = start;
  frames_.real_start_us = RealMicroseconds();
}

double Clock::GetGameDate() {
  if (!OnFrameClock()) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1000 + static_cast<double>(ts.tv_nsec / 1000000);
  }
  GetGameTime();
  return frames_.start.date + static_cast<double>(frames_.us / 1000);
}

void Clock::OnFrame() {
  if (!frames_.on) return;
  frames_.us = std::max(frames_.us, frames_.frame_us + kRefreshUs);
  frames_.frame_us = frames_.us;
  frames_.reads = 0;
  Pace();
}

void Clock::WaitUntil(uint32_t deadline) {
  if (OnFrameClock()) {
    const int32_t left = Remaining(deadline);
    if (left > 0) FrameWait(static_cast<uint32_t>(left));
    return;
  }
  if (replacement_) {
    while (Remaining(deadline) > 0) {
    }
    return;
  }
  DoIdleWork(static_cast<uint32_t>(std::max(Remaining(deadline), 0)));
  SleepUntilMillisecond(deadline);
}

void Clock::SleepTowards(uint32_t deadline, uint32_t ms) {
  if (replacement_) return;
  const int32_t left = Remaining(deadline);
  if (frames_.on) {
    if (left > 0) FrameWait(std::min(static_cast<uint32_t>(left), ms));
    return;
  }
  if (left <= 2) return;
  const uint32_t sleep = std::min(static_cast<uint32_t>(left - 2), ms);
  SleepMs(sleep - std::min(sleep, DoIdleWork(sleep)));
}

uint32_t Clock::DoIdleWork(uint32_t ms) {
  if (!idle_work_ || ms == 0 || !WaitsInRealTime()) return 0;
  const uint64_t start = RealMicroseconds();
  idle_work_(ms);
  return static_cast<uint32_t>((RealMicroseconds() - start) / 1000);
}

}  // namespace talvon::host
