// talvon-tool spriteset: a PNG sheet (a row per direction, a column per
// frame) -> .rss version 2.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/host/Terminal.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/EngineWriters.h"
#include "tools/talvon-tool/InputFiles.h"
#include "tools/talvon-tool/SheetCells.h"

namespace talvon::tool {

namespace {

const char kName[] = "spriteset";

const char kUsage[] =
    "Usage: talvon-tool spriteset SHEET.png OUTPUT.rss [options]\n"
    "\n"
    "Makes a Talvon spriteset (.rss, version 2) from a sheet of equal frames: each row\n"
    "is a direction, each column a frame. Rows are in the engine's order of directions:\n"
    "up, up-right, right, down-right, down, down-left, left, up-left. A sheet of four\n"
    "rows holds up, right, down and left; the diagonals take the frames of right\n"
    "(up-right, down-right) and left (down-left, up-left), so it still walks in eight\n"
    "directions. Any other number of rows gives that many directions (one row for a\n"
    "chest or a door). Cells left fully transparent at the end of a row are not\n"
    "frames, so rows may have different frame counts.\n"
    "\n"
    "Options (override those of the JSON file):\n"
    "  --frame WxH          size of a frame in pixels (required, here or in the JSON)\n"
    "  --delay FRAMES       how long each frame shows, in 1/60 s (default 8)\n"
    "  --base X1,Y1,X2,Y2   the base rectangle (the footprint that collides), corners\n"
    "                       in frame pixels; default: the box around every pixel that\n"
    "                       is not fully transparent in any frame\n"
    "  --json FILE          settings file; default: the sheet's name with .json, if\n"
    "                       there is one\n"
    "  --help               show this text\n"
    "\n"
    "The JSON file: {\"frameWidth\": 16, \"frameHeight\": 32, \"delay\": 8,\n"
    "                \"delays\": [[8, 8, 8], ...], \"base\": [4, 24, 11, 31]}\n"
    "\"delays\" gives each row's frames their own delays (one list per row, as long as\n"
    "the row's frames); every key is optional.\n";

// Filled in two steps, first from the JSON file and then from the options, so a later value
// replaces an earlier one. A frame size of 0 means not given: both readers refuse 0, and
// CheckSheet reports it.
struct SheetSettings {
  int frame_width = 0;
  int frame_height = 0;
  int delay = 8;
  // Comes only from the JSON file. When it isn't empty, ApplyDelays replaces the common delay that
  // CutRow gave each frame.
  std::vector<std::vector<int>> delays;  // per row, when given
  // When empty, MakeSpriteset uses OpaqueBox instead.
  std::optional<std::vector<int>> base;
};

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// Throws for LoadJsonSettings to catch. The range is tested as long long before the value is
// narrowed to int, so a huge number is refused rather than cut down. 16.0 is refused too, as JSON
// reads it as a floating-point number.
int JsonInt(const nlohmann::json& value, const char* key, int min, int max) {
  if (!value.is_number_integer() || value.get<long long>() < min || value.get<long long>() > max) {
    throw std::runtime_error(std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) +
                             " to " + std::to_string(max));
  }
  return value.get<int>();
}

// Throws at the first problem, and settings may then be partly filled, so the caller must give up
// on them. Keys that are absent leave their defaults alone.
void ReadJsonSettings(const nlohmann::json& json, SheetSettings& settings) {
  if (!json.is_object()) throw std::runtime_error("the file must hold one JSON object");
  for (const auto& [key, value] : json.items()) {
    if (key == "frameWidth") {
      settings.frame_width = JsonInt(value, "frameWidth", 1, 65535);
    } else if (key == "frameHeight") {
      settings.frame_height = JsonInt(value, "frameHeight", 1, 65535);
    } else if (key == "delay") {
      settings.delay = JsonInt(value, "delay", 0, 65535);
    } else if (key == "delays") {
      if (!value.is_array()) throw std::runtime_error("\"delays\" must be a list of lists, one per row");
      for (const nlohmann::json& row : value) {
        if (!row.is_array()) throw std::runtime_error("\"delays\" must be a list of lists, one per row");
        // The row is added before its delays are read, so an empty list still counts as a row and
        // the lists keep their match with the sheet's rows.
        std::vector<int>& delays = settings.delays.emplace_back();
        for (const nlohmann::json& delay : row) delays.push_back(JsonInt(delay, "delays", 0, 65535));
      }
    } else if (key == "base") {
      if (!value.is_array() || value.size() != 4) throw std::runtime_error("\"base\" must be [x1, y1, x2, y2]");
      std::vector<int> base;
      for (const nlohmann::json& corner : value) base.push_back(JsonInt(corner, "base", 0, 65535));
      settings.base = base;
    } else {
      // Refusing unknown keys makes a misspelled one visible instead of silently leaving a default
      // in place.
      throw std::runtime_error("unknown key \"" + Excerpt(key) + "\"");
    }
  }
}

// Turns the exceptions of ReadJsonSettings into the error string that the rest of the command
// uses, with the file's path in front.
bool LoadJsonSettings(const std::string& path, SheetSettings& settings, std::string& error) {
  nlohmann::json json;
  if (!LoadJsonFile(path, json, error)) return false;
  try {
    ReadJsonSettings(json, settings);
  } catch (const std::exception& problem) {
    error = "'" + path + "': " + problem.what();
    return false;
  }
  return true;
}

// Must run after the JSON settings are loaded, because it overwrites only what was given on the
// command line. --frame replaces both dimensions at once.
bool ReadOptions(const CommandLine& line, SheetSettings& settings, std::string& error) {
  if (const std::string* frame = line.Value("frame")) {
    std::vector<int> size;
    if (!ParseInts(*frame, "x", 2, 1, 65535, size)) {
      error = "--frame needs a size like 16x32";
      return false;
    }
    settings.frame_width = size[0];
    settings.frame_height = size[1];
  }
  // An absent option skips the parse, so the delay from the JSON file or the default of 8 stays.
  if (const std::string* delay = line.Value("delay"); delay && !ParseInt(*delay, 0, 65535, settings.delay)) {
    error = "--delay needs a number of frames from 0 to 65535";
    return false;
  }
  if (const std::string* base = line.Value("base")) {
    std::vector<int> corners;
    if (!ParseInts(*base, ",", 4, 0, 65535, corners)) {
      error = "--base needs four numbers X1,Y1,X2,Y2";
      return false;
    }
    settings.base = corners;
  }
  return true;
}

// The frames of one row: the cells up to the last one that isn't fully transparent.
std::vector<SpriteFrame> CutRow(const Image32& sheet, int row, const SheetSettings& settings) {
  // Exact, because CheckSheet has refused sheets that don't divide evenly: 64 pixels at 16 a frame
  // are 4 columns.
  const int columns = sheet.GetWidth() / settings.frame_width;
  std::vector<SpriteFrame> frames(columns);
  for (int column = 0; column < columns; ++column) {
    CopyCell(sheet, column * settings.frame_width, row * settings.frame_height, settings.frame_width,
             settings.frame_height, frames[column]);
    // Trimming below starts at the row's end, so an empty cell before a visible one stays as a
    // blank frame. With visible cells 1 and 3 of 5, three frames remain. A fully transparent row
    // keeps its first cell, so its direction still has a frame.
    frames[column].SetDelay(settings.delay);
  }
  while (frames.size() > 1 && IsTransparent(frames.back())) frames.pop_back();
  return frames;
}

// Runs after CutRow and before ToDirections. The lists must therefore match the frames left after
// trimming, and a sheet of four rows takes four lists, not eight.
bool ApplyDelays(const SheetSettings& settings, std::vector<std::vector<SpriteFrame>>& rows, std::string& error) {
  if (settings.delays.empty()) return true;
  if (settings.delays.size() != rows.size()) {
    error =
        "\"delays\" has " + std::to_string(settings.delays.size()) + " rows, the sheet " + std::to_string(rows.size());
    return false;
  }
  for (size_t row = 0; row < rows.size(); ++row) {
    if (settings.delays[row].size() != rows[row].size()) {
      error = "\"delays\" gives row " + std::to_string(row + 1) + " " + std::to_string(settings.delays[row].size()) +
              " delays, but the row has " + std::to_string(rows[row].size()) + " frames";
      return false;
    }
    // The lengths were compared just above, so the index fits both lists.
    for (size_t frame = 0; frame < rows[row].size(); ++frame) rows[row][frame].SetDelay(settings.delays[row][frame]);
  }
  return true;
}

// Four rows are up, right, down, left; the diagonals lean on the sides.
std::vector<std::vector<SpriteFrame>> ToDirections(std::vector<std::vector<SpriteFrame>> rows) {
  // Other counts pass through unchanged, eight rows included, since those already are the eight
  // directions.
  if (rows.size() != 4) return rows;
  const auto& up = rows[0];
  const auto& right = rows[1];
  const auto& down = rows[2];
  const auto& left = rows[3];
  // Copies the frames together with their delays, so each diagonal has the timing of its side.
  // Position is the direction: index 1, up-right, gets the row of right, and index 7, up-left,
  // that of left.
  return {up, right, right, right, down, left, left, left};
}

// The box around every pixel that shows in any frame; the whole frame if none does.
std::vector<int> OpaqueBox(const SpritesetContents& spriteset) {
  // Starts as an inverted box, so the first visible pixel sets all four sides. x2 stays -1 when no
  // pixel shows, which the test after the loops relies on.
  int x1 = spriteset.frame_width, y1 = spriteset.frame_height, x2 = -1, y2 = -1;
  for (const auto& frames : spriteset.directions) {
    for (const SpriteFrame& frame : frames) {
      for (int y = 0; y < frame.GetHeight(); ++y) {
        for (int x = 0; x < frame.GetWidth(); ++x) {
          if (frame.GetPixel(x, y).alpha == 0) continue;
          x1 = std::min(x1, x);
          y1 = std::min(y1, y);
          x2 = std::max(x2, x);
          y2 = std::max(y2, y);
        }
      }
    }
  }
  if (x2 < 0) return {0, 0, spriteset.frame_width - 1, spriteset.frame_height - 1};
  // Both corners are inside the box: if the outermost visible pixels are at (4, 24) and (11, 31),
  // the result is 4, 24, 11, 31, a box of 8 x 8.
  return {x1, y1, x2, y2};
}

// The test for a missing size must stay first, as the remainders and divisions after it would
// otherwise divide by zero.
bool CheckSheet(const Image32& sheet, const SheetSettings& settings, std::string& error) {
  if (settings.frame_width == 0 || settings.frame_height == 0) {
    error = "no frame size: give --frame WxH or frameWidth and frameHeight in the JSON file";
    return false;
  }
  // A sheet 60 wide with frames of 16 leaves 12 pixels over and is refused, rather than losing its
  // last partial column.
  if (sheet.GetWidth() % settings.frame_width || sheet.GetHeight() % settings.frame_height) {
    error = "the sheet is " + std::to_string(sheet.GetWidth()) + " x " + std::to_string(sheet.GetHeight()) +
            " pixels, which is not a whole number of " + std::to_string(settings.frame_width) + " x " +
            std::to_string(settings.frame_height) + " frames";
    return false;
  }
  if (sheet.GetWidth() / settings.frame_width > 65535 || sheet.GetHeight() / settings.frame_height > 65535) {
    error = "a spriteset holds at most 65535 directions of 65535 frames";
    return false;
  }
  return true;
}

// The steps depend on each other: the sheet is checked before it is cut, delays are set while
// there is still one list per sheet row, and the pixel count and default base are taken from the
// finished directions. On failure spriteset may be partly filled.
bool MakeSpriteset(const Image32& sheet, const SheetSettings& settings, SpritesetContents& spriteset,
                   std::string& error) {
  if (!CheckSheet(sheet, settings, error)) return false;
  std::vector<std::vector<SpriteFrame>> rows;
  for (int row = 0; row < sheet.GetHeight() / settings.frame_height; ++row)
    rows.push_back(CutRow(sheet, row, settings));
  if (!ApplyDelays(settings, rows, error)) return false;
  spriteset.frame_width = settings.frame_width;
  spriteset.frame_height = settings.frame_height;
  spriteset.directions = ToDirections(std::move(rows));
  // Counted after ToDirections, so the side rows of a four-row sheet count three times: four rows
  // of four 16 x 32 frames make 32 frames and 16384 pixels. The first factor is widened to long
  // long so the product isn't computed in int.
  long long pixels = 0;
  for (const auto& frames : spriteset.directions) {
    pixels += static_cast<long long>(frames.size()) * settings.frame_width * settings.frame_height;
  }
  if (pixels > kMaxImagePixels) {
    error = "the spriteset would hold " + std::to_string(pixels) + " pixels of frames; the runtime reads at most " +
            std::to_string(kMaxImagePixels);
    return false;
  }
  // A given base is used as it stands. Each source supplies exactly four numbers, which the copy
  // into spriteset.base relies on.
  const std::vector<int> base = settings.base ? *settings.base : OpaqueBox(spriteset);
  std::copy(base.begin(), base.end(), spriteset.base);
  return true;
}

// A dot counts as an extension only after the last slash: "art/hero.png" gives "art/hero.json",
// while "art.v2/hero" gives "art.v2/hero.json".
std::string DefaultJson(const std::string& sheet) {
  const size_t slash = sheet.find_last_of('/');
  const size_t dot = sheet.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? sheet.substr(0, dot) : sheet) + ".json";
}

}  // namespace

int RunSpriteset(int argc, char** argv) {
  CommandLine line;
  // A result of 0 or more is the exit code of a command that is already finished; a negative one
  // means go on.
  if (const int done = StartCommand(argc, argv, kName, kUsage, {{"frame", "delay", "base", "json"}, {}}, line);
      done >= 0)
    return done;
  std::string error;
  if (line.Files().size() != 2) return UsageError(kName, "give a PNG sheet and the .rss file to write");
  const std::string& input = line.Files()[0];
  const std::string& output = line.Files()[1];

  SheetSettings settings;
  const std::string* json = line.Value("json");
  const std::string json_path = json ? *json : DefaultJson(input);
  // A file named with --json must load, so a missing one is an error. The default file is tried
  // only if it exists, but once found its mistakes are errors too.
  if ((json || FileExists(json_path)) && !LoadJsonSettings(json_path, settings, error)) return Fail(kName, error);
  if (!ReadOptions(line, settings, error)) return UsageError(kName, error);

  Image32 sheet;
  SpritesetContents spriteset;
  // The sheet is cut only if it loaded, and whichever step fails has set error.
  if (!LoadPicture(input, sheet, error) || !MakeSpriteset(sheet, settings, spriteset, error)) {
    return Fail(kName, error);
  }
  // Comes after every check, so a bad sheet or setting leaves an existing output file untouched.
  if (!WriteBytes(output, EncodeSpriteset(spriteset), error)) return Fail(kName, error);
  // The count is that of the finished spriteset, so a sheet of four rows is reported as 8
  // directions.
  host::PrintfForTerminal(
      stdout, "talvon-tool spriteset: wrote '%s': %zu directions of %d x %d frames, base (%d, %d)-(%d, %d)\n",
      output.c_str(), spriteset.directions.size(), spriteset.frame_width, spriteset.frame_height, spriteset.base[0],
      spriteset.base[1], spriteset.base[2], spriteset.base[3]);
  return 0;
}

}  // namespace talvon::tool
