// The colour laid over the whole map view, moving from one colour to another
// over a number of map-engine frames.
#pragma once

#include <cstdint>

#include "platform/VideoDriverInterface.h"

namespace talvon {

class ColorMask {
 public:
  // Starts a change from the colour reached so far to `target`, over the
  // frames that `milliseconds` span at 60 a second. A change shorter than
  // one frame (or negative) lands at the next step.
  void Set(RGBA target, int32_t milliseconds);
  // One frame of the change; nothing when no change is under way.
  void Step();
  RGBA Current() const { return current_; }

 private:
  RGBA start_{};
  RGBA current_{};
  RGBA target_{};
  int32_t duration_ = 0;  // frames; 0 while no change is under way
  int32_t elapsed_ = 0;
};

}  // namespace talvon
