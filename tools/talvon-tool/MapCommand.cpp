// talvon-tool map: a Tiled map (TMX or JSON) -> .rmp with its tileset.
#include <cstdio>

#include "platform/host/Terminal.h"
#include "resources/MapFile.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/MapBuilder.h"

namespace talvon::tool {

namespace {

const char kName[] = "map";

const char kUsage[] =
    "Usage: talvon-tool map MAP.tmx|MAP.json OUTPUT.rmp [--strict]\n"
    "\n"
    "Makes a Talvon map (.rmp, with its tileset inside) from an orthogonal Tiled map\n"
    "saved as TMX or JSON, drawing what Tiled draws: its tilesets (inside the map or\n"
    "in .tsx or .tsj files, pictures or collections of images) become the map's one\n"
    "tileset, holding only the tiles the map shows, each once.\n"
    "\n"
    "  tile layers      become the map's layers, bottom first; hidden layers are left\n"
    "                   out, groups flattened. A flipped or rotated tile, a layer's\n"
    "                   opacity and tint make tiles of their own; a tile larger than\n"
    "                   the grid or moved by an offset is cut into pieces of the grid,\n"
    "                   pieces that overlap in a cell going on extra layers above.\n"
    "                   Empty cells show a transparent tile. Infinite maps keep the\n"
    "                   rectangle their tiles cover.\n"
    "  tile animations  each frame shows for its duration (ms, turned into 1/60 s\n"
    "                   frames)\n"
    "  collisions       the rectangles, ellipses and polygons drawn in Tiled's\n"
    "                   collision editor obstruct the pixels they cover; a tile with\n"
    "                   the bool property 'obstructed' set is obstructed everywhere\n"
    "  object layers    each object is an entity on the tile layer below its object\n"
    "                   layer, placed at its point or the centre of its box; its class\n"
    "                   (type) says which, with these properties:\n"
    "                     warp     map (the .rmp to go to), fade (ms, default 0)\n"
    "                     person   spriteset, direction (default down)\n"
    "                     trigger  function (of the map's script)\n"
    "                     doodad   spriteset, function, obstructive (bool),\n"
    "                              activation (1: touching it calls the function)\n"
    "  map properties   music, script, start_x and start_y (pixels, default the\n"
    "                   middle), start_layer (of the tile layers, default 0),\n"
    "                   start_direction (default down). Directions are up, up-right,\n"
    "                   right, down-right, down, down-left, left, up-left, or 0 to 7.\n"
    "\n"
    "What Talvon has no use for (objects of other classes, polygons, polylines and\n"
    "text, unknown properties) is left out with a warning on standard error, and so\n"
    "is what can never work in the game (a warp or trigger off the party's layer, a\n"
    "warp to a map that is not there); --strict refuses a map that has any warning.\n"
    "Refused by name: other orientations, parallax, image layers, zstd data, and what\n"
    "no real map holds: more than 16,777,216 cells a layer or 33,554,432 in all,\n"
    "layer data holding more cells than its layer, files over 512 MiB, JSON nested\n"
    "more than 64 deep.\n"
    "The map written is read back with the runtime's own reader before it is kept.\n";

TiledMap ReadTiled(const std::string& path) {
  if (EndsWith(path, ".tmx")) return ReadTmx(path);
  if (EndsWith(path, ".json") || EndsWith(path, ".tmj")) return ReadTiledJson(path);
  throw TiledError("'" + path + "' is not a Tiled map: give a .tmx, .tmj or .json file");
}

// The runtime must read what we wrote, or we write nothing.
bool CheckWithRuntime(const std::vector<uint8_t>& bytes, std::string& error) {
  host::ByteReader reader(bytes);
  MapFile map;
  if (map.Read(reader) && map.GetTileset().GetTileCount() > 0) return true;
  error = "the map made can't be read back by the runtime; this is a fault of talvon-tool";
  return false;
}

}  // namespace

int RunMap(int argc, char** argv) {
  CommandLine line;
  if (const int done = StartCommand(argc, argv, kName, kUsage, {{}, {"strict"}}, line); done >= 0) return done;
  std::string error;
  if (line.Files().size() != 2) return UsageError(kName, "give a Tiled map and the .rmp file to write");
  const std::string& output = line.Files()[1];

  MapContents map;
  BuildReport report;
  try {
    map = BuildMap(ReadTiled(line.Files()[0]), output, report);
  } catch (const TiledError& problem) {
    return Fail(kName, problem.what());
  }
  for (const std::string& warning : report.warnings) {
    Tell(kName, (line.Has("strict") ? "" : "warning: ") + warning);
  }
  if (line.Has("strict") && !report.warnings.empty()) {
    return Fail(kName, "refused with --strict: " + std::to_string(report.warnings.size()) + " warnings above");
  }
  const std::vector<uint8_t> bytes = EncodeMap(map);
  if (!CheckWithRuntime(bytes, error) || !WriteBytes(output, bytes, error)) return Fail(kName, error);
  host::PrintfForTerminal(stdout,
                          "talvon-tool map: wrote '%s': %d x %d tiles, %zu layers, %zu entities, %zu tiles of %d x %d "
                          "(%d animated, %d with obstruction%s)\n",
                          output.c_str(), map.layers[0].GetWidth(), map.layers[0].GetHeight(), map.layers.size(),
                          map.entities.size(), map.tiles.size(), map.tile_width, map.tile_height, report.animated_tiles,
                          report.obstructed_tiles, report.added_empty_tile ? ", the last one empty" : "");
  return 0;
}

}  // namespace talvon::tool
