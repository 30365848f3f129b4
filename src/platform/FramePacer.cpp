#include "platform/FramePacer.h"

#include <algorithm>

#include "platform/host/Clock.h"

namespace talvon {

void FramePacer::Start(int32_t rate) {
  rate_ = static_cast<uint32_t>(std::max(rate, 0));
  due_ = clock_.GetTime() * rate_ + kFrameUnits;
  skipped_ = 0;
}

// The frame due is never more than one frame ahead of now, so it is ahead
// when the wrapping difference is 1 to kFrameUnits. Comparing the products
// themselves goes wrong whenever one has wrapped and the other not: a late
// loop would wait about 2^32 / rate ms (20 hours at 60).
bool FramePacer::IsAhead(uint32_t now) const { return due_ - now * rate_ - 1 < kFrameUnits; }

// Late, a loop is `behind` units past the frame due, and so that plus a
// frame past the one before it, which it is measured from.
bool FramePacer::Check(uint32_t now, int32_t catch_up, uint32_t lead) {
  if (IsAhead(now)) return true;
  const uint32_t behind = now * rate_ - due_;
  if (catch_up == kCatchUpEveryFrame || int64_t{behind} + kFrameUnits <= int64_t{catch_up} * kFrameUnits) {
    return false;
  }
  due_ = now * rate_ + lead;
  return true;
}

bool FramePacer::Presents(bool on_time) {
  if (!on_time && skipped_ < kMaxFramesSkipped) {
    ++skipped_;
    return false;
  }
  skipped_ = 0;
  return true;
}

// Sleeps to the first millisecond t with t * rate >= due, which is ahead of
// now.
void FramePacer::WaitForFrame(uint32_t now) const {
  if (rate_ == 0 || !IsAhead(now)) return;
  const uint32_t ahead = due_ - now * rate_;
  clock_.WaitUntil(now + (ahead + rate_ - 1) / rate_);
}

// The wait pumps no messages.
bool FramePacer::PresentAndWait(bool on_time, int32_t catch_up, const std::function<void()>& present) {
  if (rate_ == 0) {
    present();
    return on_time;
  }
  if (Presents(on_time)) present();
  const uint32_t now = clock_.GetTime();
  const bool next_on_time = Check(now, catch_up, 0);
  WaitForFrame(now);
  NextFrame();
  return next_on_time;
}

}  // namespace talvon
