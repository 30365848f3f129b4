#include "engine/ColorMask.h"

#include <algorithm>

namespace talvon {
namespace {

// The share of the way from `from` to `to` after `elapsed` of `duration`
// frames, each part truncated; 64-bit because a long change has more frames
// than 255 times them fits in 32 bits.
uint8_t Blend(uint8_t from, uint8_t to, int64_t elapsed, int64_t duration) {
  return static_cast<uint8_t>(from * (duration - elapsed) / duration + to * elapsed / duration);
}

}  // namespace

void ColorMask::Set(RGBA target, int32_t milliseconds) {
  start_ = current_;
  target_ = target;
  elapsed_ = 0;
  // At least one frame, so that a change of no length still reaches its colour.
  duration_ = static_cast<int32_t>(std::max<int64_t>(int64_t{milliseconds} * 60 / 1000, 1));
}

void ColorMask::Step() {
  if (duration_ == 0) return;
  current_ = RGBA{
      Blend(start_.red, target_.red, elapsed_, duration_), Blend(start_.green, target_.green, elapsed_, duration_),
      Blend(start_.blue, target_.blue, elapsed_, duration_), Blend(start_.alpha, target_.alpha, elapsed_, duration_)};
  if (++elapsed_ >= duration_) {
    current_ = start_ = target_;
    duration_ = elapsed_ = 0;
  }
}

}  // namespace talvon
