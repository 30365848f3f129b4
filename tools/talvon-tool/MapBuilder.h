// Turns a Tiled map into the engine's map: what each tile layer draws into
// layers of the map's one tileset (pieces that overlap in a cell on extra
// layers above), object layers into entities, map properties into the
// header. Throws TiledError for what the engine's map can't hold; what
// Talvon has no use for, and what can never work in the game, become warnings.
#pragma once

#include <string>
#include <vector>

#include "tools/talvon-tool/EngineWriters.h"
#include "tools/talvon-tool/TiledMap.h"

namespace talvon::tool {

struct BuildReport {
  bool added_empty_tile = false;  // empty cells show a transparent tile
  int animated_tiles = 0;
  int obstructed_tiles = 0;
  std::vector<std::string> warnings;  // the readers' and the builder's, one line each
  std::vector<std::string> notes;     // settings of Tiled's the readers ignored
};

// `output` is the .rmp to be written, beside which (or in the game's maps/)
// the maps that warps lead to are looked for, as are their Tiled sources
// beside the map converted; `also_made` names the .rmp files made in the
// same run, which count as there.
MapContents BuildMap(const TiledMap& tiled, const std::string& output, BuildReport& report,
                     const std::vector<std::string>& also_made = {});

// Tiled's milliseconds as map-engine frames (1/60 s), rounded, at least 1.
int MillisecondsToFrames(long long milliseconds);

}  // namespace talvon::tool
