// The pictures of the game talvon-tool new makes, painted here so that the
// tool needs no files of its own: a tile sheet, a character's sheet and the
// nine parts of a window frame, as a game maker would draw them.
#pragma once

#include "resources/Image32.h"

namespace talvon::tool {

constexpr int kNewGameTile = 16;

// Four 16 x 16 tiles side by side: grass, path, tree, sign.
enum NewGameTile { kGrassTile, kPathTile, kTreeTile, kSignTile, kNewGameTileCount };
Image32 PaintTiles();

// Two 16 x 16 frames a row; rows up, right, down, left.
Image32 PaintHero();

// A 24 x 24 frame: 8 x 8 corners, edges and background on a 3 x 3 grid.
Image32 PaintWindowFrame();

}  // namespace talvon::tool
