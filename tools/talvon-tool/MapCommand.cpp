// talvon-tool map: a Tiled map (TMX or JSON) -> .rmp with its tileset.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/host/Terminal.h"
#include "resources/MapFile.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/InputFiles.h"
#include "tools/talvon-tool/MapBuilder.h"

namespace talvon::tool {

namespace {

// Turns one or several Tiled maps into .rmp files. RunMap settles a list of input and output
// pairs, straight from the arguments or through ListJobs, and hands them one at a time to Convert,
// which reads, builds, encodes, reads back and then writes. The full list of outputs is known
// before the first conversion, since BuildMap needs it to judge warps between maps of the same
// run. A map that fails doesn't stop the ones after it, but the run then ends with status 1.
const char kName[] = "map";

const char kUsage[] =
    "Usage: talvon-tool map MAP.tmx|MAP.json OUTPUT.rmp [--strict]\n"
    "       talvon-tool map MAP...|SOURCE_DIRECTORY... MAPS_DIRECTORY [--strict]\n"
    "\n"
    "Makes a Talvon map (.rmp, with its tileset inside) from an orthogonal Tiled map\n"
    "saved as TMX or JSON, drawing what Tiled draws: its tilesets (inside the map or\n"
    "in .tsx or .tsj files, pictures or collections of images) become the map's one\n"
    "tileset, holding only the tiles the map shows, each once. Given several maps, or\n"
    "directories of them (every .tmx, .tmj and map .json there), and a directory,\n"
    "each map NAME becomes NAME.rmp there; warps between them find each other.\n"
    "\n"
    "  tile layers      become the map's layers, bottom first; hidden layers are left\n"
    "                   out, groups flattened. A flipped or rotated tile, a layer's\n"
    "                   opacity and tint make tiles of their own; a tile larger than\n"
    "                   the grid or moved by an offset is cut into pieces of the grid,\n"
    "                   pieces that overlap in a cell going on extra layers above.\n"
    "                   Empty cells show a transparent tile. Infinite maps keep the\n"
    "                   rectangle their tiles cover.\n"
    "  image layers     are cut into tiles the same way, on a layer of their own at\n"
    "                   their place, with their offset, opacity and tint\n"
    "  tile objects     (tiles placed as objects) are drawn as Tiled draws them, on a\n"
    "                   layer of their own at their object layer's place, flips kept;\n"
    "                   persons and doodads show their spritesets instead\n"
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
    "text, collision shapes that enclose nothing, unknown properties, a trigger\n"
    "without a function, a tile object turned or resized) is left out with a warning\n"
    "on standard error, and so is what can never work in the game (a warp or trigger\n"
    "off the party's layer, a warp to a map that is not there and not converted from\n"
    "a Tiled map beside this one); --strict refuses a map that has any warning, and\n"
    "notes the settings of Tiled's it doesn't know, which are ignored.\n"
    "Refused by name: other orientations, parallax, repeated image layers, zstd data,\n"
    "and what no real map holds: more than 16,777,216 cells a layer or 33,554,432 in\n"
    "all, layer data holding more cells than its layer, offsets past 2^30 pixels,\n"
    "more than 67,108,864 pixels of tiles made, files over 512 MiB, JSON nested more\n"
    "than 64 deep.\n"
    "The map written is read back with the runtime's own reader before it is kept.\n";

// The ending of the name decides the reader; the content is not looked at here. An unknown ending
// throws TiledError as the map builder does, so Convert's one catch reports both.
TiledMap ReadTiled(const std::string& path) {
  if (EndsWith(path, ".tmx")) return ReadTmx(path);
  if (EndsWith(path, ".json") || EndsWith(path, ".tmj")) return ReadTiledJson(path);
  throw TiledError("'" + path + "' is not a Tiled map: give a .tmx, .tmj or .json file");
}

// The runtime must read what we wrote, or we write nothing.
bool CheckWithRuntime(const std::vector<uint8_t>& bytes, std::string& error) {
  host::ByteReader reader(bytes);
  MapFile map;
  // Reading without error is not enough: a map whose tileset came out empty is refused too.
  if (map.Read(reader) && map.GetTileset().GetTileCount() > 0) return true;
  error = "the map made can't be read back by the runtime; this is a fault of talvon-tool";
  return false;
}

struct MapJob {
  std::string input, output;
};

// A Tiled map a directory of sources holds: a .tmx or .tmj, or a .json that
// is not a tileset or template.
bool IsMapSource(const std::string& path) {
  if (EndsWith(path, ".tmx") || EndsWith(path, ".tmj")) return true;
  if (!EndsWith(path, ".json")) return false;
  nlohmann::json json;
  std::string error;
  // Anything doubtful counts as a map: a .json that can't be loaded, is not an object or has no
  // type goes on to Convert, where its fault can be reported, instead of being passed over in
  // silence. A type of "tileset" is left out.
  return !LoadJsonFile(path, json, error) || !json.is_object() || json.value("type", "map") == "map";
}

// Maps (or directories of them) and, last, the directory the .rmp files go to.
bool ListJobs(const std::vector<std::string>& files, std::vector<MapJob>& jobs, std::string& error) {
  const std::string directory = files.back();
  std::error_code failure;
  // With the error code given, a missing path answers false instead of throwing. The directory is
  // not made here: it must exist before the run.
  if (!std::filesystem::is_directory(directory, failure)) {
    error = "'" + directory + "' is not a directory: give one map and its .rmp file, or maps and a directory";
    return false;
  }
  for (size_t i = 0; i + 1 < files.size(); ++i) {
    std::vector<std::string> sources;
    if (std::filesystem::is_directory(files[i], failure)) {
      // Looks at the files directly inside, not in directories below. If the directory can't be
      // opened, the loop has no rounds and adds no source.
      for (const auto& entry : std::filesystem::directory_iterator(files[i], failure)) {
        if (entry.is_regular_file(failure) && IsMapSource(entry.path().string()))
          sources.push_back(entry.path().string());
      }
      // The iterator's order is unspecified; sorting makes conversions and their messages come in
      // the same order from run to run.
      std::sort(sources.begin(), sources.end());
    } else {
      // A file named outright skips IsMapSource, so a wrong ending is reported by ReadTiled rather
      // than ignored.
      sources.push_back(files[i]);
    }
    for (const std::string& source : sources) {
      const std::string stem = std::filesystem::path(source).stem().string();
      jobs.push_back({source, (std::filesystem::path(directory) / (stem + ".rmp")).string()});
    }
  }
  if (jobs.empty()) error = "no Tiled maps (.tmx, .tmj, .json) in '" + files.front() + "'";
  return !jobs.empty();
}

// Converts one map, telling what it left out; `named` prefixes each line
// with the map's name, for runs of several maps.
bool Convert(const MapJob& job, const std::vector<std::string>& outputs, bool strict, bool named) {
  const std::string prefix = named ? "'" + Excerpt(job.input) + "': " : "";
  MapContents map;
  BuildReport report;
  try {
    // The reader and the builder both throw TiledError, so both calls stand inside the try. After
    // a throw the warnings gathered so far are not told, just the error that ended it.
    map = BuildMap(ReadTiled(job.input), job.output, report, outputs);
  } catch (const TiledError& problem) {
    Fail(kName, prefix + problem.what());
    return false;
  }
  // Notes are told but don't count: a map with notes and no warnings still passes --strict.
  if (strict) {
    for (const std::string& note : report.notes) Tell(kName, prefix + "note: " + note);
  }
  for (const std::string& warning : report.warnings) Tell(kName, prefix + (strict ? "" : "warning: ") + warning);
  // Refusing after the loop lets the maker see the whole list at once, and refusing before
  // WriteBytes leaves an .rmp from an earlier run as it was.
  if (strict && !report.warnings.empty()) {
    Fail(kName, prefix + "refused with --strict: " + std::to_string(report.warnings.size()) + " warnings above");
    return false;
  }
  std::string error;
  const std::vector<uint8_t> bytes = EncodeMap(map);
  // The order matters: || stops at a failed read-back, so WriteBytes is not reached and no
  // unreadable map is written. Whichever step fails has put its reason in error.
  if (!CheckWithRuntime(bytes, error) || !WriteBytes(job.output, bytes, error)) {
    Fail(kName, prefix + error);
    return false;
  }
  host::PrintfForTerminal(stdout,
                          "talvon-tool map: wrote '%s': %d x %d tiles, %zu layers, %zu entities, %zu tiles of %d x %d "
                          "(%d animated, %d with obstruction%s)\n",
                          job.output.c_str(), map.layers[0].GetWidth(), map.layers[0].GetHeight(), map.layers.size(),
                          map.entities.size(), map.tiles.size(), map.tile_width, map.tile_height, report.animated_tiles,
                          report.obstructed_tiles, report.added_empty_tile ? ", the last one empty" : "");
  return true;
}

}  // namespace

int RunMap(int argc, char** argv) {
  CommandLine line;
  // A result of 0 or more is an exit status and ends the command here; a negative one means the
  // arguments are ready in line.
  if (const int done = StartCommand(argc, argv, kName, kUsage, {{}, {"strict"}}, line); done >= 0) return done;
  const std::vector<std::string>& files = line.Files();
  if (files.size() < 2)
    return UsageError(kName, "give a Tiled map and the .rmp file to write, or maps and a directory");
  std::vector<MapJob> jobs;
  std::string error;
  // Just two arguments with an .rmp last name the output file outright. Otherwise the last
  // argument is taken as a directory: "a.tmx maps" goes to ListJobs and gives maps/a.rmp.
  if (files.size() == 2 && EndsWith(files[1], ".rmp")) {
    jobs.push_back({files[0], files[1]});
  } else if (!ListJobs(files, jobs, error)) {
    return Fail(kName, error);
  }
  // Gathered before any conversion: a.tmx may warp to b.rmp, which is written after it, and must
  // not be warned of as missing.
  std::vector<std::string> outputs;
  for (const MapJob& job : jobs) outputs.push_back(job.output);
  int failed = 0;
  for (const MapJob& job : jobs) failed += !Convert(job, outputs, line.Has("strict"), jobs.size() > 1);
  // The count is folded to 1 because a process's exit status keeps 8 bits on POSIX systems: 256
  // failures returned as they are would read as success.
  return failed ? 1 : 0;
}

}  // namespace talvon::tool
