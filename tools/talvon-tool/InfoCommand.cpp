// talvon-tool info: what an engine file holds and whether the runtime loads
// it. The verdict is the runtime's own readers'; when they refuse a file,
// the header's fields and the reader's first short read say why and where.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/VideoDriver.h"
#include "platform/host/ByteReader.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Terminal.h"
#include "resources/FlicAnimation.h"
#include "resources/MapFile.h"
#include "resources/RfnFile.h"
#include "resources/SpritesetFile.h"
#include "resources/Tileset.h"
#include "resources/WindowStyle.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"

namespace talvon::tool {

namespace {

const char kName[] = "info";

const char kUsage[] =
    "Usage: talvon-tool info FILE\n"
    "\n"
    "Tells what a Talvon file holds and whether the runtime loads it: maps (.rmp),\n"
    "tilesets (.rts), spritesets (.rss), fonts (.rfn), window styles (.rws) and FLIC\n"
    "animations (.flc, .fli). The file is read with the runtime's own readers, so the\n"
    "verdict is the runtime's; a file they refuse is explained: which header field is\n"
    "wrong, or at which byte the file falls short of what its counts announce. For a\n"
    "map it lists the tiles that obstruct, which of their pixels, and the cells of\n"
    "the layers that show them.\n"
    "The exit code is 0 for a file that loads, 1 for one that doesn't.\n";

// What every engine file's header starts with: a signature and a version.
struct Format {
  // Compared with the end of the path to choose the entry.
  const char* extension;
  // Printed in the output, and also compared by FieldProblem and Describe to pick their branches,
  // so a changed text has to change there too.
  const char* kind;
  // Exactly four characters, since HeaderProblem compares four bytes.
  const char* signature;
  // A file has to be at least this long before any header field is read.
  size_t header_size;
  // Needs at least one entry. HeaderProblem accepts any listed version but names only the first
  // two in its message.
  std::vector<int> versions;
};

// Describe treats an entry as a window style when no other kind matches, so a new format needs a
// branch of its own there.
const Format kFormats[] = {
    {".rmp", "map", ".rmp", 256, {1}},
    {".rts", "tileset", ".rts", 256, {1}},
    {".rss", "spriteset", ".rss", 128, {1, 2}},
    {".rfn", "font", ".rfn", 256, {1, 2}},
    {".rws", "window style", ".rws", 64, {1, 2}},
};

// Reads the low byte first: 02 01 gives 258. Nothing is checked here, so the caller must know that
// the file reaches past at + 1.
int U16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// Gives pairs of digits with spaces between them, such as "89 50 4E 47". A space, two digits and
// the terminator just fill the four characters of part.
std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char part[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(part, sizeof part, "%s%02X", i ? " " : "", bytes[i]);
    text += part;
  }
  return text;
}

// Why a header is refused, or "" for one the reader accepts.
std::string HeaderProblem(const Format& format, const std::vector<uint8_t>& bytes) {
  // The length comes first because the checks below, and those of FieldProblem, index into the
  // header without looking at the size.
  if (bytes.size() < format.header_size) {
    return "the file is " + std::to_string(bytes.size()) + " bytes, shorter than the " +
           std::to_string(format.header_size) + "-byte header";
  }
  if (std::memcmp(bytes.data(), format.signature, 4) != 0) {
    return std::string("it does not begin with the signature '") + format.signature + "' (it begins with " +
           Hex(bytes.data(), 4) + ")";
  }
  const int version = U16(bytes, 4);
  for (int accepted : format.versions) {
    if (version == accepted) return "";
  }
  // Builds the list for the message: a font of version 3 gets "its version is 3; the runtime reads
  // version 1 or 2".
  std::string accepted = std::to_string(format.versions[0]);
  if (format.versions.size() > 1) accepted += " or " + std::to_string(format.versions[1]);
  return "its version is " + std::to_string(version) + "; the runtime reads version " + accepted;
}

// The other header fields each reader insists on.
std::string FieldProblem(const Format& format, const std::vector<uint8_t>& bytes) {
  // A std::string makes the comparisons below go by content rather than by pointer.
  const std::string kind = format.kind;
  // EncodeMap writes its string count at this same offset, after the start position, layer and
  // direction.
  if (kind == "map" && U16(bytes, 17) != 3) {
    return "the header (byte 17) counts " + std::to_string(U16(bytes, 17)) + " strings; the runtime reads 3";
  }
  if (kind == "tileset" && U16(bytes, 12) != 32) {
    return "its pixels have " + std::to_string(U16(bytes, 12)) + " bits (byte 12); the runtime reads 32";
  }
  // Only too few characters are refused; a larger count passes.
  if (kind == "font" && U16(bytes, 6) < kRfnCharacterCount) {
    return "it holds " + std::to_string(U16(bytes, 6)) + " characters (byte 6); a font has at least 256";
  }
  return "";
}

// Explains why a reader gave up after the header was accepted. It has to be called with the reader
// that failed, as the place of the short read is kept there.
std::string BodyProblem(const host::ByteReader& reader, size_t size) {
  // No read ran past the end, so the reader refused before trying one, and only the counts can be
  // named.
  if (reader.ShortReadAt() == host::ByteReader::kNoShortRead) {
    return "its counts announce more than the file's " + std::to_string(size) + " bytes can hold";
  }
  // A file of 300 bytes whose reader wanted 1024 from byte 256 gives "it ends at byte 300, but the
  // reader needs 1024 bytes from byte 256".
  return "it ends at byte " + std::to_string(size) + ", but the reader needs " +
         std::to_string(reader.ShortReadWanted()) + " bytes from byte " + std::to_string(reader.ShortReadAt());
}

// The names are indexed by kind, which starts at 1; a value outside 1 to 4 gives "?" instead of
// reading beyond the table.
const char* EntityKind(int kind) {
  static const char* const kKinds[] = {"?", "warp", "person", "trigger", "doodad"};
  return kind >= 1 && kind <= 4 ? kKinds[kind] : kKinds[0];
}

// Goes through the tiles once to count them, then prints the totals, with the note only when it
// applies. A tile counts as obstructed from its first blocked pixel on, where both loops stop.
void PrintTileset(const Tileset& tileset) {
  int animated = 0, obstructed = 0, bad_next = 0;
  for (int i = 0; i < tileset.GetTileCount(); ++i) {
    const Tile& tile = *tileset.GetTile(i);
    animated += tile.IsAnimated();
    // A next tile matters only for an animated tile, so others aren't counted whatever number they
    // hold.
    bad_next += tile.IsAnimated() && !tileset.IsTile(tile.GetNextTile());
    bool any = false;
    for (int y = 0; y < tile.GetHeight() && !any; ++y) {
      for (int x = 0; x < tile.GetWidth() && !any; ++x) any = tile.IsObstructed(x, y);
    }
    obstructed += any;
  }
  host::PrintfForTerminal(stdout, "tileset: %d tiles of %d x %d pixels, %d animated, %d with obstruction\n",
                          tileset.GetTileCount(), tileset.GetTileWidth(), tileset.GetTileHeight(), animated,
                          obstructed);
  if (bad_next)
    host::PrintfForTerminal(
        stdout, "note: %d animated tiles name a next tile outside the tileset; they don't animate\n", bad_next);
}

// Starts the line with what all kinds share and leaves it open; the case for the kind adds its
// details and the newline. A new kind therefore needs a case here and a name in EntityKind.
void PrintEntity(const MapEntity& entity) {
  host::PrintfForTerminal(stdout, "  %-7s at (%d, %d) on layer %d", EntityKind(entity.kind), entity.x, entity.y,
                          entity.layer);
  switch (entity.kind) {
    case MapEntity::kWarp: {
      const auto& warp = static_cast<const WarpEntity&>(entity);
      host::PrintfForTerminal(stdout, ": to '%s', fade %d ms\n", warp.destination_map.c_str(), warp.fade_duration);
      break;
    }
    case MapEntity::kPerson: {
      const auto& person = static_cast<const PersonEntity&>(entity);
      host::PrintfForTerminal(stdout, ": spriteset '%s', direction %d\n", person.spriteset.c_str(), person.direction);
      break;
    }
    case MapEntity::kTrigger:
      host::PrintfForTerminal(stdout, ": function '%s'\n", static_cast<const TriggerEntity&>(entity).function.c_str());
      break;
    case MapEntity::kDoodad: {
      const auto& doodad = static_cast<const DoodadEntity&>(entity);
      host::PrintfForTerminal(stdout, ": spriteset '%s', function '%s', %s, activation %d\n", doodad.spriteset.c_str(),
                              doodad.function.c_str(), doodad.obstructive ? "obstructive" : "not obstructive",
                              doodad.activation);
      break;
    }
  }
}

// The cells of the layers that show `tile`, the first few by name.
std::string CellsShowing(const MapFile& map, int tile) {
  constexpr int kNamed = 6;
  std::string cells;
  int count = 0;
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    const MapLayer& layer = *map.GetLayer(i);
    const std::vector<int32_t>& all = layer.GetCells();
    for (size_t at = 0; at < all.size(); ++at) {
      // The order of the two tests matters: count grows only for a matching cell, and goes on
      // growing after six are named, so that the rest can be counted.
      if (all[at] != tile || count++ >= kNamed) continue;
      // Cells are stored row by row, so the remainder is the column and the quotient the row: in a
      // layer 20 wide, index 45 is (5, 2).
      cells += (cells.empty() ? "" : ", ") + std::string("layer ") + std::to_string(i) + " (" +
               std::to_string(at % layer.GetWidth()) + ", " + std::to_string(at / layer.GetWidth()) + ")";
    }
  }
  if (count == 0) return "no cell shows it";
  // Nine matching cells give six positions and "and 3 more cells".
  if (count > kNamed) cells += " and " + std::to_string(count - kNamed) + " more cells";
  return "at " + cells;
}

// Which tiles block, which of their pixels, and where the layers show them,
// for checking a block a player runs into.
void PrintObstructions(const MapFile& map) {
  const Tileset& tileset = map.GetTileset();
  for (int i = 0; i < tileset.GetTileCount(); ++i) {
    const Tile& tile = *tileset.GetTile(i);
    // The box starts inside out, with its minimum past the far edge and its maximum at -1, so the
    // first obstructed pixel sets all four sides. Pixels (3, 4) and (5, 4) end as (3, 4)-(5, 4).
    // The corners are inclusive.
    int count = 0, x0 = tile.GetWidth(), y0 = tile.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < tile.GetHeight(); ++y) {
      for (int x = 0; x < tile.GetWidth(); ++x) {
        if (!tile.IsObstructed(x, y)) continue;
        ++count;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    // A tile without obstruction gets no line, and the box, still inside out, is not printed.
    if (count == 0) continue;
    // CellsShowing walks all layers again for each tile that gets here.
    std::printf("  obstructed tile %d: %d of %d pixels, within (%d, %d)-(%d, %d); %s\n", i, count,
                tile.GetWidth() * tile.GetHeight(), x0, y0, x1, y1, CellsShowing(map, i).c_str());
  }
}

// What the map engine refuses or leaves undrawn in a map its reader took.
std::string MapProblem(const MapFile& map, const std::vector<uint8_t>& bytes) {
  // This has to come before the check of the tile size, since a map without tiles would otherwise
  // not get the reason that names its tileset file.
  if (map.GetTileset().GetTileCount() == 0) {
    // The first string after the 256-byte header is the tileset's file name: its length at byte
    // 256, its text from 258. These bytes are there because MapFile has already read the map.
    const int length = U16(bytes, 256);
    const std::string name(reinterpret_cast<const char*>(bytes.data()) + 258, length);
    return name.empty()
               ? "its tileset has no tiles"
               : "it names the tileset file '" + name + "'; the runtime reads only maps with their tileset inside";
  }
  if (!map.HasUsableTiles()) {
    const Tileset& tileset = map.GetTileset();
    return "its tiles are " + std::to_string(tileset.GetTileWidth()) + " x " + std::to_string(tileset.GetTileHeight()) +
           " pixels, which the map engine can't place on its layers";
  }
  // Layers count from 0, so a map with 3 layers can start on layers 0 to 2.
  if (map.GetStartLayer() >= map.GetLayerCount()) {
    return "its start layer " + std::to_string(map.GetStartLayer()) + " is not one of its " +
           std::to_string(map.GetLayerCount()) + " layers";
  }
  return "";
}

// Prints what the map holds and returns why it is refused, or "" when it loads. Nothing is printed
// until the whole map has been read, so a file that falls short gets only its reason.
std::string DescribeMap(const std::vector<uint8_t>& bytes, host::ByteReader& reader) {
  MapFile map;
  if (!map.Read(reader)) return BodyProblem(reader, bytes.size());
  host::PrintfForTerminal(stdout, "start: (%d, %d) on layer %d, direction %d\nmusic: '%s'\nscript: '%s'\nlayers: %d\n",
                          map.GetStartX(), map.GetStartY(), map.GetStartLayer(), map.GetStartDirection(),
                          map.GetMusic().c_str(), map.GetScript().c_str(), map.GetLayerCount());
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    const MapLayer& layer = *map.GetLayer(i);
    int outside = 0;
    // Counts the cells whose number is not a tile of the embedded tileset.
    for (int32_t cell : layer.GetCells()) outside += !map.GetTileset().IsTile(cell);
    host::PrintfForTerminal(stdout, "  %d '%s': %d x %d tiles", i, layer.GetName().c_str(), layer.GetWidth(),
                            layer.GetHeight());
    // The plain newline ignores the extra argument, which printf formats allow.
    host::PrintfForTerminal(stdout, outside ? ", %d cells name no tile and show nothing\n" : "\n", outside);
  }
  host::PrintfForTerminal(stdout, "entities: %d\n", map.GetEntityCount());
  for (int i = 0; i < map.GetEntityCount(); ++i) PrintEntity(*map.GetEntity(i));
  PrintTileset(map.GetTileset());
  PrintObstructions(map);
  // Judged last, so the contents of a map that the engine refuses are still listed above the
  // verdict.
  return MapProblem(map, bytes);
}

// A tileset has no checks beyond its header fields and its reader, so one that reads completely
// loads.
std::string DescribeTileset(const std::vector<uint8_t>& bytes, host::ByteReader& reader) {
  Tileset tileset;
  if (!tileset.Read(reader)) return BodyProblem(reader, bytes.size());
  PrintTileset(tileset);
  return "";
}

std::string DescribeSpriteset(const std::vector<uint8_t>& bytes, host::ByteReader& reader) {
  SpritesetFile spriteset;
  if (!spriteset.Read(reader)) return BodyProblem(reader, bytes.size());
  host::PrintfForTerminal(stdout, "frames: %d x %d pixels\nbase: (%d, %d)-(%d, %d)\ndirections: %d\n",
                          spriteset.GetFrameWidth(), spriteset.GetFrameHeight(), spriteset.GetBaseX1(),
                          spriteset.GetBaseY1(), spriteset.GetBaseX2(), spriteset.GetBaseY2(),
                          spriteset.GetDirectionCount());
  for (int d = 0; d < spriteset.GetDirectionCount(); ++d) {
    host::PrintfForTerminal(stdout, "  %d: %d frames, delays", d, spriteset.GetFrameCount(d));
    // Delays are listed per frame, as each frame has its own.
    for (int f = 0; f < spriteset.GetFrameCount(d); ++f)
      host::PrintfForTerminal(stdout, " %d", spriteset.GetFrameDelay(d, f));
    host::PrintfForTerminal(stdout, "\n");
  }
  // A note only: the spriteset still loads and the exit code stays 0.
  if (spriteset.GetDirectionCount() < 8) {
    host::PrintfForTerminal(stdout, "note: fewer than 8 directions; a party member walks in 8\n");
  }
  return "";
}

std::string DescribeFont(const std::vector<uint8_t>& bytes, host::ByteReader& reader) {
  std::vector<Image32> glyphs;
  if (!ReadRfn(reader, glyphs)) return BodyProblem(reader, bytes.size());
  int height = 0, empty = 0;
  for (const Image32& glyph : glyphs) {
    // The tallest glyph gives the height; a glyph of width 0 counts as empty.
    height = std::max(height, glyph.GetHeight());
    empty += glyph.GetWidth() == 0;
  }
  // ReadRfn hands back only the glyphs, so the version comes from the raw header.
  host::PrintfForTerminal(stdout, "characters: %zu, version %d, %d pixels high, %d empty\n", glyphs.size(),
                          U16(bytes, 4), height, empty);
  return "";
}

std::string DescribeWindowStyle(const std::vector<uint8_t>& bytes, host::ByteReader& reader) {
  // The names have to follow the order of WindowStyle::Part, because the loop below uses one index
  // for both.
  static const char* const kParts[] = {"upper-left", "top",        "upper-right", "right",     "lower-right",
                                       "bottom",     "lower-left", "left",        "background"};
  const VideoDriver no_driver;  // a style only read makes no images
  WindowStyle style(no_driver);
  if (!style.Read(reader)) return BodyProblem(reader, bytes.size());
  for (int part = 0; part < WindowStyle::kPartCount; ++part) {
    const Image32& image = style.GetPart(static_cast<WindowStyle::Part>(part));
    host::PrintfForTerminal(stdout, "  %-11s %d x %d\n", kParts[part], image.GetWidth(), image.GetHeight());
  }
  return "";
}

// A FLIC plays its frames one after another: each must decode.
std::string DescribeFlic(std::vector<uint8_t> bytes) {
  // Taken now, since the animation takes over the bytes further down.
  const size_t size = bytes.size();
  int header[4] = {};  // frames, width, height, bits, from byte 6
  // The fields lie at bytes 6, 8, 10 and 12. They are kept for the message because a refused
  // animation can't be asked, and stay 0 for a file without a full header.
  for (int i = 0; i < 4 && size >= 128; ++i) header[i] = U16(bytes, 6 + 2 * i);
  FlicAnimation animation(std::move(bytes));
  if (!animation.IsOpen()) {
    // The short file is told apart first; otherwise the message would show four zeros that were
    // never read.
    if (size < 128) return "the file is " + std::to_string(size) + " bytes, shorter than the 128-byte header";
    return "its header (" + std::to_string(header[0]) + " frames of " + std::to_string(header[1]) + " x " +
           std::to_string(header[2]) + " pixels, " + std::to_string(header[3]) +
           " bits) is refused: a FLIC needs 8 bits, at least one frame of at most 64 megapixels, a delay of at most "
           "60 s and its first frame's header in the file";
  }
  host::PrintfForTerminal(stdout, "frames: %d of %d x %d pixels, %u ms apart\n", animation.GetFrameCount(),
                          animation.GetWidth(), animation.GetHeight(), animation.GetDelay());
  std::vector<RGBA> pixels(size_t(animation.GetWidth()) * animation.GetHeight());
  // Frames are numbered from 1, in the message too. The first one that fails ends the check, even
  // if later ones would decode.
  for (int frame = 1; frame <= animation.GetFrameCount(); ++frame) {
    if (!animation.ReadFrame(pixels.data())) return "frame " + std::to_string(frame) + " can't be read";
  }
  return "";
}

// Picks the describer by the end of the name and passes on its answer: "" for a file that loads,
// otherwise the reason. FLIC files branch off first, as they have no entry in kFormats.
std::string Describe(const std::string& path, std::vector<uint8_t> bytes) {
  if (EndsWith(path, ".flc") || EndsWith(path, ".fli")) return DescribeFlic(std::move(bytes));
  for (const Format& format : kFormats) {
    if (!EndsWith(path, format.extension)) continue;
    host::PrintfForTerminal(stdout, "%s: Talvon %s\n", path.c_str(), format.kind);
    std::string problem = HeaderProblem(format, bytes);
    // Runs only after the header has passed, because it reads fields up to byte 18 without
    // checking the length.
    if (problem.empty()) problem = FieldProblem(format, bytes);
    if (!problem.empty()) return problem;
    // The describers get the reader to parse from and the bytes for the size and for fields that
    // the parsed objects don't give.
    host::ByteReader reader(bytes);
    const std::string kind = format.kind;
    if (kind == "map") return DescribeMap(bytes, reader);
    if (kind == "tileset") return DescribeTileset(bytes, reader);
    if (kind == "spriteset") return DescribeSpriteset(bytes, reader);
    if (kind == "font") return DescribeFont(bytes, reader);
    // Window styles are what remains once the other four kinds are ruled out.
    return DescribeWindowStyle(bytes, reader);
  }
  return "not a file talvon-tool info knows (.rmp, .rts, .rss, .rfn, .rws, .flc, .fli)";
}

}  // namespace

// Reads the whole file into memory, lets Describe print the contents, and turns its answer into
// the verdict line and the exit code.
int RunInfo(int argc, char** argv) {
  CommandLine line;
  if (const int done = StartCommand(argc, argv, kName, kUsage, {}, line); done >= 0) return done;
  if (line.Files().size() != 1) return UsageError(kName, "give one file");
  const std::string& path = line.Files()[0];
  std::vector<uint8_t> bytes;
  // The message below states this limit as 512 MiB, so the two have to change together.
  if (!host::GameFiles().ReadWholeFile(path, bytes, FlicAnimation::kMaxFileBytes * 2)) {
    return Fail(kName, "cannot read '" + path + "' (missing, not a regular file, or over 512 MiB)");
  }
  // DescribeFlic gets only the bytes, so the line with the path is printed here; for the other
  // formats Describe does it.
  if (EndsWith(path, ".flc") || EndsWith(path, ".fli"))
    host::PrintfForTerminal(stdout, "%s: FLIC animation\n", path.c_str());
  const std::string problem = Describe(path, std::move(bytes));
  // The reason goes to standard output with the rest, as a refused file is a result of this
  // command and not a failure to run it.
  if (!problem.empty()) {
    host::PrintfForTerminal(stdout, "verdict: the runtime does not load it: %s\n", problem.c_str());
    return 1;
  }
  host::PrintfForTerminal(stdout, "verdict: the runtime loads it\n");
  return 0;
}

}  // namespace talvon::tool
