// Whether a character may stand somewhere: its spriteset's base rectangle,
// centred on the position, against the obstruction maps of the tiles of its
// layer and against obstructive doodads.
#pragma once

#include "engine/MapObjects.h"
#include "resources/Map.h"
#include "resources/SpritesetFile.h"

namespace talvon {

// The map pixels the base rectangle of `spriteset` covers when its centre
// lies on (x, y).
PixelBox BaseBoxAt(const SpritesetFile& spriteset, int x, int y);

// True if a pixel of the box lies on an obstructed pixel of a tile of
// `layer` or in the box of an obstructive doodad (on any layer). Beyond the
// layer's cells nothing obstructs, unless `edges_block` (a game's
// edges_block): then a box reaching past them is obstructed, and the map's
// edge holds the party. The test costs at most the pixels of the box,
// whatever the layer's size.
bool IsObstructed(const Map& map, const MapObjects& objects, const PixelBox& box, int layer, bool edges_block);

}  // namespace talvon
