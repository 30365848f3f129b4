// talvon-tool map: a Tiled map (TMX or JSON) -> .rmp with its tileset.
#include <cstdio>

#include "resources/MapFile.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/MapBuilder.h"

namespace talvon::tool {

namespace {

const char kName[] = "map";

const char kUsage[] =
    "Usage: talvon-tool map MAP.tmx|MAP.json OUTPUT.rmp\n"
    "\n"
    "Makes a Talvon map (.rmp, with its tileset inside) from a Tiled map saved as TMX\n"
    "or JSON: orthogonal, not infinite, with one tileset cut from one picture (inside\n"
    "the map or in a .tsx or .tsj file beside it) and layer data in CSV or base64,\n"
    "plain, zlib or gzip.\n"
    "\n"
    "  tile layers      become the map's layers, bottom first; empty cells become a\n"
    "                   transparent tile added after the tileset's own\n"
    "  tile animations  each frame's tile shows for its duration (ms, turned into\n"
    "                   1/60 s frames) and is followed by the next frame's tile\n"
    "  collisions       the rectangles, ellipses and polygons drawn in Tiled's\n"
    "                   collision editor obstruct the pixels they cover; a tile with\n"
    "                   the bool property 'obstructed' set is obstructed everywhere\n"
    "  object layers    each object is an entity on the tile layer below its object\n"
    "                   layer, placed at its point or the centre of its box; its type\n"
    "                   (class) says which, with these properties:\n"
    "                     warp     map (the .rmp to go to), fade (ms, default 0)\n"
    "                     person   spriteset, direction (default down)\n"
    "                     trigger  function (of the map's script)\n"
    "                     doodad   spriteset, function, obstructive (bool),\n"
    "                              activation (1: touching it calls the function)\n"
    "  map properties   music, script, start_x and start_y (pixels, default the\n"
    "                   middle), start_layer (default 0), start_direction (default\n"
    "                   down). Directions are up, up-right, right, down-right, down,\n"
    "                   down-left, left, up-left, or 0 to 7.\n"
    "\n"
    "Everything else Tiled can hold (other orientations, several tilesets, flipped\n"
    "tiles, zstd data, image and group layers, offsets, hidden layers, unknown\n"
    "properties, ...) is refused with a message naming it and where it is, and so\n"
    "is what no real map holds: more than 16,777,216 cells a layer or 33,554,432 in\n"
    "all, layer data holding more cells than its layer, files over 512 MiB, JSON\n"
    "nested more than 64 deep.\n"
    "The map written is read back with the runtime's own reader before it is kept.\n";

TiledMap ReadTiled(const std::string& path) {
  if (EndsWith(path, ".tmx")) return ReadTmx(path);
  if (EndsWith(path, ".json") || EndsWith(path, ".tmj")) return ReadTiledJson(path);
  throw TiledError("'" + path + "' is not a Tiled map: give a .tmx, .tmj or .json file");
}

// The runtime must read what we wrote, or we write nothing.
bool CheckWithRuntime(const std::vector<uint8_t>& bytes, std::string& error) {
  ByteReader reader(bytes);
  MapFile map;
  if (map.Read(reader) && map.GetTileset().GetTileCount() > 0) return true;
  error = "the map made can't be read back by the runtime; this is a fault of talvon-tool";
  return false;
}

}  // namespace

int RunMap(int argc, char** argv) {
  CommandLine line;
  if (const int done = StartCommand(argc, argv, kName, kUsage, {}, line); done >= 0) return done;
  std::string error;
  if (line.Files().size() != 2) return UsageError(kName, "give a Tiled map and the .rmp file to write");
  const std::string& output = line.Files()[1];

  MapContents map;
  BuildReport report;
  try {
    map = BuildMap(ReadTiled(line.Files()[0]), report);
  } catch (const TiledError& problem) {
    return Fail(kName, problem.what());
  }
  const std::vector<uint8_t> bytes = EncodeMap(map);
  if (!CheckWithRuntime(bytes, error) || !WriteBytes(output, bytes, error)) return Fail(kName, error);
  std::printf("talvon-tool map: wrote '%s': %d x %d tiles, %zu layers, %zu entities, %zu tiles of %d x %d "
              "(%d animated, %d with obstruction%s)\n",
              output.c_str(), map.layers[0].GetWidth(), map.layers[0].GetHeight(), map.layers.size(),
              map.entities.size(), map.tiles.size(), map.tile_width, map.tile_height, report.animated_tiles,
              report.obstructed_tiles, report.added_empty_tile ? ", the last one empty" : "");
  return 0;
}

}  // namespace talvon::tool
