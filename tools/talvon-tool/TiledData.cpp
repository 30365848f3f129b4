// What both Tiled formats share: layer data, paths, colours and what templates give their objects.
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/TiledMap.h"

namespace talvon::tool {

namespace {

// Also the most that Inflate can write beyond a layer's size before it notices.
constexpr size_t kInflateChunk = 64 << 10;

// The value of one base64 character, or -1 for one outside the alphabet.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Decoding stops at the first byte past max_bytes, so data that claims far
// more cells than its layer holds is never decoded in full.
std::vector<uint8_t> DecodeBase64(const std::string& text, size_t max_bytes, const std::string& where) {
  std::vector<uint8_t> bytes;
  // Only the low bit_count bits are still waiting; older ones are shifted out at the top. "AQI="
  // brings in 0, 16 and 8: twelve bits give the byte 1 and leave four, six more give the byte 2,
  // and the two left over are dropped.
  uint32_t bits = 0;
  int bit_count = 0;
  bool padding = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int value = Base64Value(c);
    // After the first '=' only more of them or white space may follow. Data that leaves its
    // padding out is accepted.
    if (value < 0 || padding) throw TiledError(where + ": its base64 data holds a stray character");
    bits = bits << 6 | value;
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> bit_count));
      // The one byte too many is kept in the result, which is how the caller sees that the data is
      // too long.
      if (bytes.size() > max_bytes) break;
    }
  }
  return bytes;
}

// The cells whole bytes hold, or one more than the layer's when they run past it.
size_t CellsIn(size_t bytes, size_t cell_count) { return bytes > cell_count * 4 ? cell_count + 1 : bytes / 4; }

// Inflates a chunk at a time, stopping as soon as the data runs past the
// layer's cells: a few kilobytes can inflate to gigabytes. window_bits says
// zlib or gzip framing.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, int window_bits, size_t cell_count,
                             const std::string& where) {
  z_stream stream{};
  if (inflateInit2(&stream, window_bits) != Z_OK) throw TiledError("zlib could not start");
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());  // input files are far below 4 GiB
  const size_t expected = cell_count * 4;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> chunk(kInflateChunk);
  int result = Z_OK;
  // It goes on when the size is exactly right, since only another call may report the end of the
  // stream. Data that is cut short ends the loop as well: with no input left zlib makes no
  // progress and returns an error instead of Z_OK.
  while (result == Z_OK && bytes.size() <= expected) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
  }
  // Freed ahead of the checks below, which throw.
  inflateEnd(&stream);
  // Data that ran past the layer was stopped on purpose and hasn't reached its end, so it is left
  // to the count error below.
  if (bytes.size() <= expected && result != Z_STREAM_END) {
    throw TiledError(where + ": its compressed data is damaged or cut short");
  }
  if (bytes.size() != expected) throw CellCountError(where, CellsIn(bytes.size(), cell_count), cell_count);
  return bytes;
}

// Commas and white space both separate numbers, in any amount, so line ends need no care and
// "1,,2" reads as two cells.
std::vector<uint32_t> ParseCsv(const std::string& text, size_t cell_count, const std::string& where) {
  std::vector<uint32_t> gids;
  gids.reserve(cell_count);
  const char* at = text.c_str();
  while (*at) {
    while (*at && (std::isspace(static_cast<unsigned char>(*at)) || *at == ',')) ++at;
    if (!*at) break;
    char* end = nullptr;
    const unsigned long long gid = std::strtoull(at, &end, 10);
    // strtoull takes a leading sign and would wrap "-1" to a huge number, so the first character
    // must be a digit. A number too large for it comes back as its maximum, which the UINT32_MAX
    // test refuses. In "12x" the 12 is read, and the x fails on the next round.
    if (end == at || gid > UINT32_MAX || !std::isdigit(static_cast<unsigned char>(*at))) {
      throw TiledError(where + ": its CSV data holds something that is not a tile number");
    }
    // Stops at the first number too many instead of reading the rest.
    if (gids.size() == cell_count) throw CellCountError(where, cell_count + 1, cell_count);
    gids.push_back(static_cast<uint32_t>(gid));
    at = end;
  }
  if (gids.size() != cell_count) throw CellCountError(where, gids.size(), cell_count);
  return gids;
}

// A file named by the map, found beside it; `role` says what names it when it can't be read.
std::string FileBesideMap(const std::string& source, const std::string& role, const TiledMap& map) {
  const std::string file = Beside(map.path, source);
  if (access(file.c_str(), R_OK) != 0) {
    throw TiledError("cannot open '" + Excerpt(source) + "' (" + role + " of '" + Excerpt(map.path) + "')");
  }
  return file;
}

// Two names of one file, however they reach it ("objects/../land.tsx" and
// "land.tsx", or through a link); names that can't be resolved compare as written.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const std::filesystem::path resolved_a = std::filesystem::weakly_canonical(a, error);
  // weakly_canonical also resolves a path whose last parts don't exist, and with an error code
  // given it reports failure there instead of throwing.
  if (error) return a == b;
  const std::filesystem::path resolved_b = std::filesystem::weakly_canonical(b, error);
  return error ? a == b : resolved_a == resolved_b;
}

}  // namespace

std::vector<uint32_t> DecodeLayerData(const std::string& data, const std::string& encoding,
                                      const std::string& compression, size_t cell_count, const std::string& layer) {
  const std::string where = Named("layer", layer);
  if (encoding == "csv") {
    if (!compression.empty()) throw TiledError(where + ": CSV data can't be compressed");
    return ParseCsv(data, cell_count, where);
  }
  if (encoding != "base64") {
    throw TiledError(where + ": the layer data encoding '" + Excerpt(encoding) +
                     "' is not supported (use CSV or base64)");
  }
  const size_t expected = cell_count * 4;
  std::vector<uint8_t> bytes;
  if (compression == "zlib" || compression == "gzip") {
    // Compressed data has no size known beforehand, and base64 never decodes to more bytes than it
    // has characters, so this limit cuts nothing off; Inflate bounds the cells. 15 is zlib's
    // largest window, and adding 16 makes it expect a gzip header.
    bytes = Inflate(DecodeBase64(data, data.size(), where), compression == "zlib" ? 15 : 15 + 16, cell_count, where);
  } else if (!compression.empty()) {
    throw TiledError(where + ": " + Excerpt(compression) + " compression is not supported (use zlib, gzip or none)");
  } else {
    bytes = DecodeBase64(data, expected, where);
    if (bytes.size() != expected) throw CellCountError(where, CellsIn(bytes.size(), cell_count), cell_count);
  }
  std::vector<uint32_t> gids(cell_count);
  for (size_t i = 0; i < cell_count; ++i) {
    // Tiled stores each gid with its low byte first; putting it together by shifts gives the same
    // on any machine. The bytes 01 00 00 80 make 0x80000001, tile number 1 flipped horizontally.
    // Both branches above have made sure there are four bytes for every cell.
    gids[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 | uint32_t{bytes[4 * i + 2]} << 16 |
              uint32_t{bytes[4 * i + 3]} << 24;
  }
  return gids;
}

// Returns the error for the caller to throw. The readers stop soon after the layer's size is
// passed, so the true count isn't known and the message says only "more than".
TiledError CellCountError(const std::string& where, size_t cells_found, size_t cell_count) {
  if (cells_found > cell_count) {
    return TiledError(where + ": its data holds more than the layer's " + std::to_string(cell_count) + " cells");
  }
  return TiledError(where + ": its data holds " + std::to_string(cells_found) + " cells, not " +
                    std::to_string(cell_count));
}

std::string Named(const char* kind, const std::string& name) { return std::string(kind) + " '" + Excerpt(name) + "'"; }

// Names an object by the best it has: its name with its id, either alone, or its number in the
// layer when both are empty.
std::string ObjectWhere(const std::string& name, const std::string& id, size_t index, const std::string& layer) {
  const std::string in = " in " + Named("layer", layer);
  if (name.empty() && id.empty()) return "object number " + std::to_string(index) + in;
  const std::string id_part = id.empty() ? "" : "(id " + Excerpt(id) + ")";
  if (name.empty()) return "object " + id_part + in;
  return Named("object", name) + (id.empty() ? "" : " " + id_part) + in;
}

void TiledNotices::Unknown(const std::string& name, const std::string& where) {
  // Keyed by the setting's name alone, so a setting used all over the map is noted once, with the
  // first place it was met.
  if (!noted.insert(name).second) return;
  notes.push_back(where + ": Tiled's '" + Excerpt(name) + "' setting means nothing to Talvon; ignored");
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The slash is kept so that Beside can simply append: "maps/a.tmx" gives "maps/", and a bare
  // "a.tmx" gives an empty string, which leaves the other path as it was.
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string Beside(const std::string& file, const std::string& relative) {
  return !relative.empty() && relative[0] == '/' ? relative : DirectoryOf(file) + relative;
}

void ReadExternalTileset(const std::string& source, size_t index, TiledMap& map, TiledTileset& tileset) {
  // The resolved path is stored because MapGid later matches a template's tileset to the map's by
  // file. The message counts tilesets from 1.
  tileset.file = FileBesideMap(source, "named by tileset " + std::to_string(index + 1), map);
  // The ending of the name decides the format; whatever isn't .tsx is read as JSON.
  if (EndsWith(source, ".tsx")) return ReadTsx(tileset.file, tileset, map.notices);
  ReadTsj(tileset.file, tileset, map.notices);
}

TiledTemplate OpenTemplate(const std::string& source, const std::string& object, const TiledMap& map) {
  TiledTemplate opened;
  // The source is kept as written, for messages; the file is what the template's own tileset path
  // is resolved against in MapGid.
  opened.source = source;
  opened.file = FileBesideMap(source, "the template of " + object, map);
  return opened;
}

// Takes the tileset with the highest first gid not above the id, so the list needn't be sorted.
// With first gids 1 and 101, id 105 is tile 4 of the second. The tileset's tile count isn't looked
// at, and `tile` is left alone when null is returned.
const TiledTileset* TilesetOfGid(const TiledMap& map, uint32_t id, uint32_t& tile) {
  const TiledTileset* found = nullptr;
  for (const TiledTileset& tileset : map.tilesets) {
    if (tileset.first_gid <= id && (!found || tileset.first_gid > found->first_gid)) found = &tileset;
  }
  if (found) tile = static_cast<uint32_t>(id - found->first_gid);
  return found;
}

// A template numbers its tiles by its own tileset entry, so the gid is taken apart and rebuilt for
// the map. Gid 3 with a first gid of 1 in the template is tile 2; if the map's copy of that
// tileset starts at 101, the result is 103, with the flip bits carried over.
uint32_t MapGid(const TiledTemplate& from, uint32_t gid, const std::string& object, const TiledMap& map) {
  if (gid == 0) return 0;
  const std::string where = object + ": its template '" + Excerpt(from.source) + "'";
  if (from.tileset_source.empty()) throw TiledError(where + " is a tile object but names no tileset");
  const uint32_t number = gid & ~kGidFlags;
  if (from.tileset_first_gid < 1 || from.tileset_first_gid > number) {
    throw TiledError(where + ": its tile number " + std::to_string(number) +
                     " is not in its tileset, which starts at " + std::to_string(from.tileset_first_gid));
  }
  const int64_t tile = number - from.tileset_first_gid;
  const std::string file = Beside(from.file, from.tileset_source);
  const auto same = std::find_if(map.tilesets.begin(), map.tilesets.end(), [&](const TiledTileset& tileset) {
    // A tileset written inside the map has no file, so it can't be the one the template names.
    return !tileset.file.empty() && SameFile(tileset.file, file);
  });
  if (same == map.tilesets.end()) {
    throw TiledError(where + " shows a tile of '" + Excerpt(from.tileset_source) +
                     "', and the map has no tileset from that file");
  }
  // Compared before adding: a hostile first gid could overflow.
  if (same->first_gid < 1 || same->first_gid > int64_t{~kGidFlags} - tile) {
    throw TiledError(where + ": tile " + std::to_string(tile) + " of '" + Excerpt(from.tileset_source) +
                     "' has no tile number in the map, its tileset there starting at " +
                     std::to_string(same->first_gid));
  }
  return (gid & kGidFlags) | static_cast<uint32_t>(same->first_gid + tile);
}

// The object's own value wins over the template's for the same name; the template's other
// properties follow at the end.
TiledProperties WithTemplateProperties(TiledProperties own, const TiledProperties& from_template) {
  for (const TiledProperty& property : from_template) {
    const bool replaced =
        std::any_of(own.begin(), own.end(), [&](const TiledProperty& mine) { return mine.name == property.name; });
    if (!replaced) own.push_back(property);
  }
  return own;
}

// Opacity and tint multiply through nested layers and offsets add up: a layer at 0.5 in a group at
// 0.5 draws at 0.25. The clamp and the division by 255 keep the factors between 0 and 1 if the
// outer ones are, as the byte scaling in TileMaker.cpp needs.
TiledLook Within(const TiledLook& outer, double opacity, RGBA tint, double offset_x, double offset_y) {
  TiledLook look;
  look.opacity = outer.opacity * (opacity >= 0 ? std::min(opacity, 1.0) : 0.0);  // NaN too
  const uint8_t channels[4] = {tint.red, tint.green, tint.blue, tint.alpha};
  for (int i = 0; i < 4; ++i) look.tint[i] = outer.tint[i] * channels[i] / 255.0;
  look.offset_x = outer.offset_x + offset_x;
  look.offset_y = outer.offset_y + offset_y;
  return look;
}

RGBA ParseTiledColor(const std::string& text, const std::string& where) {
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  const bool valid =
      (hex.size() == 6 || hex.size() == 8) && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  if (!valid) throw TiledError(where + ": '" + Excerpt(text) + "' is not a colour");
  // The check above allows at most eight hexadecimal digits, so stoul can't fail and the value
  // fits 32 bits.
  const uint32_t value = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  // With eight digits alpha comes first: "#80ff0000" is red at alpha 128. Six digits mean fully
  // opaque.
  const uint8_t alpha = hex.size() == 8 ? static_cast<uint8_t>(value >> 24) : 255;
  return RGBA{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), alpha};
}

}  // namespace talvon::tool
