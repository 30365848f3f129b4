// Turns a Tiled map into the engine's map: tile layers in order, the tileset
// picture cut into tiles with animations and obstruction, object layers into
// entities, map properties into the header. Throws TiledError for what the
// engine's map can't hold.
#pragma once

#include "tools/talvon-tool/EngineWriters.h"
#include "tools/talvon-tool/TiledMap.h"

namespace talvon::tool {

struct BuildReport {
  bool added_empty_tile = false;  // empty cells became a transparent tile at the end
  int animated_tiles = 0;
  int obstructed_tiles = 0;
};

MapContents BuildMap(const TiledMap& tiled, BuildReport& report);

// Tiled's milliseconds as map-engine frames (1/60 s), rounded, at least 1.
int MillisecondsToFrames(long long milliseconds);

}  // namespace talvon::tool
