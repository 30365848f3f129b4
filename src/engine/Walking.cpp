/*
 * Turns moves into directions and back, bends blocked moves and advances walking frames; it holds
 * no state, changing the caller's position, frame and countdown by reference.
 */
#include "engine/Walking.h"

namespace talvon {
namespace {

constexpr int kDx[kDirectionCount] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[kDirectionCount] = {-1, -1, 0, 1, 1, 1, 0, -1};

}  // namespace

int DirectionOf(int dx, int dy) {
  static const int kDirections[3][3] = {
      {7, 0, 1},   // dy < 0: dx < 0, 0, > 0
      {6, -1, 2},  // dy = 0
      {5, 4, 3},   // dy > 0
  };
  // The signs pick the cell: (5, -2) gives row 0, column 2, so direction 1.
  return kDirections[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
}

int DirectionDx(int direction) { return kDx[direction & 7]; }
int DirectionDy(int direction) { return kDy[direction & 7]; }

void SlideMove(int& x, int& y, int old_x, int old_y, const FreeTest& free) {
  if (free(x, y)) return;
  const bool horizontal = x != old_x;
  const bool vertical = y != old_y;
  if (horizontal && !vertical) {  // slide past the obstacle by a pixel up or down
    // From (4, 4) to a blocked (5, 4), this tries (5, 3), then (5, 5), keeping the forward pixel.
    if (free(x, y - 1)) {
      --y;
    } else if (free(x, y + 1)) {
      ++y;
    } else {
      x = old_x;
    }
  } else if (vertical && !horizontal) {
    if (free(x - 1, y)) {
      --x;
    } else if (free(x + 1, y)) {
      ++x;
    } else {
      y = old_y;
    }
  } else if (horizontal && vertical) {  // keep whichever part of the move is free
    // If both parts are free, the horizontal one wins.
    if (free(x, old_y)) {
      y = old_y;
    } else if (free(old_x, y)) {
      x = old_x;
    } else {
      x = old_x;
      y = old_y;
    }
  }
}

void AnimateWalk(const Spriteset& spriteset, int direction, int& frame, int& countdown) {
  // A delay of 2 holds the frame for two calls; the third takes the countdown to -1 and advances
  // it.
  if (--countdown >= 0) return;
  const int count = spriteset.GetFrameCount(direction);
  frame = count > 0 ? (frame + 1) % count : 0;
  countdown = spriteset.GetFrameDelay(direction, frame);
}

}  // namespace talvon
