// What every character that walks the map shares, the party's members and
// the persons alike: the directions, a move of one pixel per axis that slides
// past corners, and the walking animation.
#pragma once

#include <functional>

#include "resources/Spriteset.h"

namespace talvon {

// Directions: 0 up, 1 up-right, 2 right, 3 down-right, 4 down, 5 down-left,
// 6 left, 7 up-left; screen y grows downwards.
constexpr int kDirectionCount = 8;

// The direction of a move; -1 for no move.
int DirectionOf(int dx, int dy);
// The move of one pixel per axis in a direction, 0 to 7.
int DirectionDx(int direction);
int DirectionDy(int direction);

// Whether the character may stand at (x, y).
using FreeTest = std::function<bool(int x, int y)>;

// Puts (x, y), which has just moved from (old_x, old_y), where the move can
// go: where it is if free; else, for a straight move, a pixel to either side
// past the obstacle; for a diagonal one, whichever axis of it is free; else
// back where it was.
void SlideMove(int& x, int& y, int old_x, int old_y, const FreeTest& free);

// One move's step of the walking animation: after the frame's delay of
// moves, the next frame of the direction. A direction without frames has
// nothing to animate: its frame stays 0.
void AnimateWalk(const Spriteset& spriteset, int direction, int& frame, int& countdown);

}  // namespace talvon
