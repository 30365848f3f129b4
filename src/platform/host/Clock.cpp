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

ClockFunction current_clock = nullptr;
IdleWork idle_work = nullptr;

struct FrameClock {
  bool on = false;
  FramePace pace = FramePace::kPlayer;
  uint64_t us = 0;        // microseconds since the run started
  uint64_t frame_us = 0;  // when the last frame was shown
  unsigned reads = 0;     // the game's reads since the clock last moved
  uint64_t real_start_us = 0;
  RunStart start;
};
FrameClock frames;

constexpr uint32_t kFrameClockStart = 1000000;  // far from 0, which some games treat as unset
constexpr uint64_t kRefreshUs = 16667;
constexpr unsigned kReadsPerMs = 1000;

uint32_t FrameTime() { return kFrameClockStart + static_cast<uint32_t>(frames.us / 1000); }

// With real waits, the frame clock never runs ahead of real time: a player
// sees the game at its own speed (a slow machine still slows it down).
void Pace() {
  if (frames.pace != FramePace::kPlayer) return;
  const uint64_t real = RealMicroseconds() - frames.real_start_us;
  if (frames.us > real) SleepMs(static_cast<uint32_t>((frames.us - real) / 1000));
}

// A wait on the frame clock of ms milliseconds.
void FrameWait(uint32_t ms) {
  frames.us = (frames.us / 1000 + ms) * 1000;
  frames.reads = 0;
  Pace();
}

// Signed distance from now to deadline, valid across the 32-bit wrap.
int32_t Remaining(uint32_t deadline) { return static_cast<int32_t>(deadline - GetTime()); }

bool OnFrameClock() { return frames.on && !current_clock; }

}  // namespace

uint32_t GetTime() {
  if (current_clock) return current_clock();
  return frames.on ? FrameTime() : RealTime();
}

uint32_t GetGameTime() {
  if (OnFrameClock() && ++frames.reads >= kReadsPerMs) {
    frames.reads = 0;
    frames.us += 1000;
  }
  return GetTime();
}

void SetClock(ClockFunction clock) { current_clock = clock; }

void UseFrameClock(FramePace pace, const RunStart& start) {
  frames = FrameClock{};
  frames.on = true;
  frames.pace = pace;
  frames.start = start;
  frames.real_start_us = RealMicroseconds();
}

double GetGameDate() {
  if (!OnFrameClock()) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1000 + static_cast<double>(ts.tv_nsec / 1000000);
  }
  GetGameTime();
  return frames.start.date + static_cast<double>(frames.us / 1000);
}

const RunStart* FrameClockStart() { return frames.on ? &frames.start : nullptr; }

bool WaitsForMessages() { return !frames.on || frames.pace != FramePace::kFast; }

void OnClockFrame() {
  if (!frames.on) return;
  frames.us = std::max(frames.us, frames.frame_us + kRefreshUs);
  frames.frame_us = frames.us;
  frames.reads = 0;
  Pace();
}

void WaitUntil(uint32_t deadline) {
  if (OnFrameClock()) {
    const int32_t left = Remaining(deadline);
    if (left > 0) FrameWait(static_cast<uint32_t>(left));
    return;
  }
  if (current_clock) {
    while (Remaining(deadline) > 0) {
    }
    return;
  }
  DoIdleWork(static_cast<uint32_t>(std::max(Remaining(deadline), 0)));
  SleepUntilMillisecond(deadline);
}

bool WaitsInRealTime() { return !frames.on && !current_clock; }

void SleepTowards(uint32_t deadline, uint32_t ms) {
  if (current_clock) return;
  const int32_t left = Remaining(deadline);
  if (frames.on) {
    if (left > 0) FrameWait(std::min(static_cast<uint32_t>(left), ms));
    return;
  }
  if (left <= 2) return;
  const uint32_t sleep = std::min(static_cast<uint32_t>(left - 2), ms);
  SleepMs(sleep - std::min(sleep, DoIdleWork(sleep)));
}

void SetIdleWork(IdleWork work) { idle_work = work; }

uint32_t DoIdleWork(uint32_t ms) {
  if (!idle_work || ms == 0 || !WaitsInRealTime()) return 0;
  const uint64_t start = RealMicroseconds();
  idle_work(ms);
  return static_cast<uint32_t>((RealMicroseconds() - start) / 1000);
}

}  // namespace talvon::host
