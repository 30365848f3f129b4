/*
 * Turns the tiles, tile objects and image layers of a Tiled map into grid-size pieces. Find,
 * FindObject and FindImage resolve a draw to a TileLook, loading its art on the way; Pieces then
 * cuts that look into map cells, making each distinct piece once. The numbers Pieces and Empty
 * give out index tiles_, and only Finish, called last, merges equal tiles and says where each
 * number ended up. A TileLook holds indexes into this maker's looks_ and images_, so it means
 * nothing to another maker. Art, pictures and pieces are kept in std::map, whose references stay
 * valid while more are added, and several methods lean on that.
 */
#include "tools/talvon-tool/TileMaker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include <unistd.h>

#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/MapBuilder.h"
#include "tools/talvon-tool/SheetCells.h"
#include "tools/talvon-tool/TiledProperties.h"

namespace talvon::tool {

namespace {

// Tiled keeps a tile's orientation in the top bits of its gid and the tile's number in the rest:
// 0x80000005 is tile number 5 mirrored left to right. Quarter turns have no bit of their own; they
// are the diagonal bit together with a horizontal or vertical one.
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
constexpr uint32_t kRotateHexagonal = 0x10000000u;
// A drawn tile larger than this many cells a side is no tile a map maker draws.
constexpr int kMaxPiecesASide = 64;
// Far more frames than any animation has; each is made in a call of its own.
constexpr size_t kMaxFrames = 4096;
// Far more pieces than the 65535 tiles a map holds, so that a hostile map
// stops before it fills memory with them; and as many pixels as 65535 tiles
// of 32 x 32 pixels, every piece made counted, blank or not.
constexpr size_t kMaxMade = size_t{1} << 20;
constexpr long long kMaxMadePixels = 1LL << 26;
// Offsets beyond this many pixels draw a tile past the end of any map.
constexpr long long kFarPixels = 1LL << 30;

std::string TileName(int tileset, int id, const TiledMap& map) {
  return "tile " + std::to_string(id) + " of " +
         (map.tilesets[tileset].name.empty() ? "tileset " + std::to_string(tileset + 1)
                                             : Named("tileset", map.tilesets[tileset].name));
}

// Counts the edges that cross the horizontal line through the point to its right; an odd count
// means inside. In a square from 0 to 10, the point (5, 5) has one such edge, at x = 10.
bool InPolygon(const std::vector<std::pair<double, double>>& points, double x, double y) {
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is tested too. With no points the
  // subtraction wraps, but the loop never runs and the answer is false.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto [xi, yi] = points[i];
    const auto [xj, yj] = points[j];
    // The first test takes only edges with one end above the line and one not, so a horizontal
    // edge never reaches the division by yj - yi, and a corner shared by two edges isn't counted
    // twice.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

bool InShape(const TiledShape& shape, double x, double y) {
  switch (shape.kind) {
    case TiledShape::kRectangle:
      // The right and bottom edges are left out, so rectangles side by side don't both claim a
      // point on their common edge.
      return x >= shape.x && x < shape.x + shape.width && y >= shape.y && y < shape.y + shape.height;
    case TiledShape::kEllipse: {
      // A flat ellipse holds nothing, and stopping here keeps the divisions below from dividing by
      // zero.
      if (shape.width <= 0 || shape.height <= 0) return false;
      const double dx = (x - shape.x - shape.width / 2) / (shape.width / 2);
      const double dy = (y - shape.y - shape.height / 2) / (shape.height / 2);
      return dx * dx + dy * dy <= 1;
    }
    case TiledShape::kPolygon:
      return InPolygon(shape.points, x, y);
  }
  return false;
}

// A pixel is obstructed when its centre lies in a shape, or everywhere when
// the tile's property says so.
void Obstruct(const TiledTile& tile, int width, int height, std::vector<uint8_t>& blocked,
              std::vector<std::string>& warnings, const std::string& where) {
  // ArtOf keeps what it builds, so this runs once for a tile however often it is drawn, and its
  // warnings aren't repeated. `blocked` must already hold width * height entries.
  PropertyReader properties(tile.properties, where);
  const bool whole = properties.Bool("obstructed", false);
  properties.WarnUnused(warnings);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool in = whole;
      for (size_t s = 0; s < tile.shapes.size() && !in; ++s) in = InShape(tile.shapes[s], x + 0.5, y + 0.5);
      blocked[size_t(y) * width + x] = in ? 1 : 0;
    }
  }
}

// The factor must lie between 0 and 1, or the result doesn't fit a byte. Halves round up: 255 *
// 0.5 is 127.5 and gives 128.
uint8_t Scaled(uint8_t value, double factor) { return static_cast<uint8_t>(std::lround(value * factor)); }

// The pixel as Tiled draws it through a layer: the tint multiplies each
// channel, the opacity scales alpha.
RGBA Through(RGBA pixel, const TiledLook& look) {
  return RGBA{Scaled(pixel.red, look.tint[0]), Scaled(pixel.green, look.tint[1]), Scaled(pixel.blue, look.tint[2]),
              Scaled(pixel.alpha, look.tint[3] * look.opacity)};
}

// What a tile is, for finding the tiles that come out the same: its pixels
// and obstruction, and an animated tile's whole cycle with its delays.
std::string Signature(const std::vector<Tile>& tiles, int first) {
  // Every made tile has the size of a map cell, so each one adds the same number of pixel and
  // obstruction bytes and the parts line up without separators.
  std::string signature;
  int at = first;
  do {
    const Tile& tile = tiles[at];
    const size_t pixels = size_t(tile.GetWidth()) * tile.GetHeight();
    signature.append(reinterpret_cast<const char*>(tile.GetPixels()), pixels * sizeof(RGBA));
    for (int y = 0; y < tile.GetHeight(); ++y) {
      for (int x = 0; x < tile.GetWidth(); ++x) signature += tile.IsObstructed(x, y) ? '1' : '0';
    }
    // A still tile ends here; an animated one goes on through the frames after it. The loop ends
    // only because MakePiece links the last frame back to the first. The frames of one cycle get
    // different signatures when their order matters, as each starts the walk at itself.
    if (!tile.IsAnimated()) return signature;
    signature += std::to_string(tile.GetDelay()) + ";";
    at = tile.GetNextTile();
  } while (at != first);
  return signature;
}

// The picture's top-left `left`, `top` pixels from the draw's cell, moved by
// its layer's offset, as a cell and the pixels from that cell's corner.
void Anchor(const TiledLook& layer, long long left, long long top, int width, int height, const std::string& where,
            TileLook& look) {
  // A NaN offset fails the first comparison and is refused along with the fractions. The bound
  // also makes the casts to long long below exact.
  const auto whole = [](double offset) { return std::fabs(offset) <= kFarPixels && offset == std::floor(offset); };
  if (!whole(layer.offset_x) || !whole(layer.offset_y)) {
    throw TiledError(where + ": its layer is offset by a part of a pixel, or more than " + std::to_string(kFarPixels) +
                     " pixels");
  }
  left += static_cast<long long>(layer.offset_x);
  top += static_cast<long long>(layer.offset_y);
  // Checked again after adding, since the place and the offset can each be in range and their sum
  // not. It also keeps the cell numbers below within an int.
  if (std::llabs(left) > kFarPixels || std::llabs(top) > kFarPixels) {
    throw TiledError(where + ": its offsets draw it more than " + std::to_string(kFarPixels) +
                     " pixels from its place");
  }
  // Division that rounds down for negative pixels too, where plain C++ division would round
  // towards zero. With cells of 32 pixels, -1 lies in cell -1 and so does -32, while -33 lies in
  // cell -2.
  const auto cell = [](long long pixel, int size) { return pixel >= 0 ? pixel / size : -((-pixel + size - 1) / size); };
  look.shift_x = static_cast<int>(cell(left, width));
  look.shift_y = static_cast<int>(cell(top, height));
  // What remains is from 0 to one less than a cell: a left of -16 with 32-pixel cells becomes cell
  // -1 and 16 pixels into it.
  look.left = static_cast<int>(left - look.shift_x * static_cast<long long>(width));
  look.top = static_cast<int>(top - look.shift_y * static_cast<long long>(height));
}

}  // namespace

// Both arguments are kept by reference, and the art points at tiles inside the map, so the map and
// the warnings must outlive the maker and the map's tilesets must not move.
TileMaker::TileMaker(const TiledMap& map, std::vector<std::string>& warnings) : map_(map), warnings_(warnings) {}

TileLook TileMaker::Find(uint32_t gid, const TiledLook& layer, const std::string& where) {
  return Placed(gid, layer, 0, 0, true, where);
}

TileLook TileMaker::FindObject(uint32_t gid, const TiledLook& layer, long long left, long long top,
                               const std::string& where) {
  return Placed(gid, layer, left, top, false, where);
}

// Gives layers with the same opacity and tint one index, so that their pieces are shared. Offsets
// aren't compared, because Anchor has already worked them into the look's place.
int TileMaker::LookIndex(const TiledLook& layer) {
  const auto same = [&](const TiledLook& other) {
    return other.opacity == layer.opacity && std::equal(other.tint, other.tint + 4, layer.tint);
  };
  int index = 0;
  while (index < static_cast<int>(looks_.size()) && !same(looks_[index])) ++index;
  if (index == static_cast<int>(looks_.size())) looks_.push_back(layer);
  return index;
}

TileLook TileMaker::Placed(uint32_t gid, const TiledLook& layer, long long left, long long top, bool from_cell,
                           const std::string& where) {
  if (gid & kRotateHexagonal) throw TiledError(where + ": a tile rotated as on a hexagonal map");
  uint32_t id = 0;
  const uint32_t plain = gid & ~kGidFlags;
  const TiledTileset* tileset = TilesetOfGid(map_, plain, id);
  // TilesetOfGid picks a tileset by its first gid alone, so an id past the tileset's end gets
  // through here and is refused by ArtOf. The bound on id keeps the cast to int below from
  // changing it.
  if (!tileset || id > INT32_MAX) {
    throw TiledError(where + ": tile number " + std::to_string(plain) + " is not in any tileset");
  }
  TileLook look;
  look.tileset = static_cast<int>(tileset - map_.tilesets.data());
  look.tile = static_cast<int>(id);
  look.flips = gid & kGidFlags;
  const Art& art = ArtOf(look.tileset, look.tile, where);
  const bool diagonal = look.flips & kFlipDiagonal;
  // The diagonal flip swaps the axes, and MakePiece reads the swapped position from art of
  // unchanged width and height, which stays in bounds only for a square.
  if (diagonal && art.width != art.height) {
    throw TiledError(where + ": " + NameOf(look.tileset, look.tile) +
                     " is rotated but not square; Tiled turns such a tile about its corner, which no grid holds");
  }
  // Tiled draws a tile from its cell's bottom-left corner, moved by its
  // tileset's offset; a tile object from the corner its place names.
  left += tileset->offset_x;
  // Art of 48 pixels in a cell of 32 starts at 32 - 48 = -16, so it sticks out above its cell;
  // Anchor turns that into the cell above and 16 pixels down. A tile object comes with its
  // top-left already worked out.
  top += tileset->offset_y + (from_cell ? static_cast<long long>(map_.tile_height) - art.height : 0);
  Anchor(layer, left, top, map_.tile_width, map_.tile_height, where, look);
  look.look = LookIndex(layer);
  return look;
}

TileLook TileMaker::FindImage(const TiledLayer& layer) {
  TileLook look;
  look.tileset = -1 - static_cast<int>(images_.size());
  // The first image layer gets -1, the next -2, and so on. It has to be in the list before ArtOf
  // runs, which turns the number back into a position in images_. Only the pointer is kept, so the
  // layer must stay where it is.
  images_.push_back(&layer);
  ArtOf(look.tileset, 0, Named("image layer", layer.name));
  Anchor(layer.look, 0, 0, map_.tile_width, map_.tile_height, Named("image layer", layer.name), look);
  look.look = LookIndex(layer.look);
  return look;
}

std::pair<int, int> TileMaker::SizeOf(const TileLook& look) {
  const Art& art = ArtOf(look.tileset, look.tile, NameOf(look.tileset, look.tile));
  return {art.width, art.height};
}

std::string TileMaker::NameOf(int tileset, int tile) const {
  if (tileset < 0) return Named("image layer", images_[-1 - tileset]->name);
  return TileName(tileset, tile, map_);
}

const Image32& TileMaker::Picture(const std::string& path, const std::string& owner, bool keyed, RGBA key) {
  const auto found = pictures_.find(path);
  if (found != pictures_.end()) return found->second;
  if (access(path.c_str(), F_OK) != 0) {
    throw TiledError(owner + ": its picture is missing: there is no '" + Excerpt(path) + "'");
  }
  Image32 picture;
  std::string error;
  if (!LoadPicture(path, picture, error)) throw TiledError(owner + ": " + error);
  if (keyed) {
    RGBA* pixels = picture.GetPixels();
    for (size_t p = 0; p < size_t(picture.GetWidth()) * picture.GetHeight(); ++p) {
      // The key is compared by colour alone; a matching pixel keeps its colour and loses its
      // alpha.
      if (pixels[p].red == key.red && pixels[p].green == key.green && pixels[p].blue == key.blue) pixels[p].alpha = 0;
    }
  }
  return pictures_.emplace(path, std::move(picture)).first->second;
}

TileMaker::Art TileMaker::ImageArt(const TiledLayer& layer) {
  const Image32& picture =
      Picture(layer.image, Named("image layer", layer.name), layer.has_transparent_color, layer.transparent_color);
  Art art;
  art.width = picture.GetWidth();
  art.height = picture.GetHeight();
  art.pixels.assign(picture.GetPixels(), picture.GetPixels() + size_t(art.width) * art.height);
  // An image layer obstructs nothing, and as `data` stays null Pieces treats it as a still
  // picture.
  art.blocked.assign(art.pixels.size(), 0);
  return art;
}

// Builds the art of a tile on first use and keeps it: from an image layer's picture, from a tile's
// own picture in a collection, or from a cell of the tileset's sheet. Art that fails a check
// throws before it is stored. The reference stays good while later calls add more, which MakePiece
// needs, as it holds two at once.
const TileMaker::Art& TileMaker::ArtOf(int tileset_index, int id, const std::string& where) {
  const auto found = arts_.find({tileset_index, id});
  if (found != arts_.end()) return found->second;
  if (tileset_index < 0) {
    return arts_.emplace(std::pair{tileset_index, id}, ImageArt(*images_[-1 - tileset_index])).first->second;
  }
  const TiledTileset& tileset = map_.tilesets[tileset_index];
  const std::string name = TileName(tileset_index, id, map_);
  const std::string owner = Named("tileset", tileset.name);
  Art art;
  for (const TiledTile& tile : tileset.tiles) {
    if (tile.id == id) art.data = &tile;
  }
  int x = 0, y = 0;
  const Image32* picture = nullptr;
  if (tileset.image.empty()) {
    // A collection: each tile its own picture, or a part of it.
    if (!art.data || art.data->image.empty()) throw TiledError(where + ": " + name + " is not in its tileset");
    picture = &Picture(art.data->image, owner, tileset.has_transparent_color, tileset.transparent_color);
    x = art.data->x;
    y = art.data->y;
    art.width = art.data->width > 0 ? art.data->width : picture->GetWidth();
    art.height = art.data->height > 0 ? art.data->height : picture->GetHeight();
  } else {
    picture = &Picture(tileset.image, owner, tileset.has_transparent_color, tileset.transparent_color);
    const long long step_x = tileset.tile_width + tileset.spacing;
    const long long step_y = tileset.tile_height + tileset.spacing;
    const auto fits = [&](long long size, long long step) {
      // A row of n tiles takes two margins, n sizes and n - 1 gaps, so one gap is added before
      // dividing by size plus gap. A picture 136 wide with margin 1, spacing 2 and tiles of 32
      // holds (136 - 2 + 2) / 34 = 4. The max avoids dividing by zero before the step is checked
      // below.
      return (size - 2LL * tileset.margin + tileset.spacing) / std::max(step, 1LL);
    };
    const long long columns = tileset.columns > 0 ? tileset.columns : fits(picture->GetWidth(), step_x);
    if (columns < 1 || step_x < 1 || step_y < 1) {
      throw TiledError(Named("tileset", tileset.name) + ": its picture '" + Excerpt(tileset.image) +
                       "' holds no tile of its size");
    }
    // Tiled before 1.0 wrote no tile count: the picture holds what fits.
    const long long count = tileset.tile_count > 0 ? tileset.tile_count : columns * fits(picture->GetHeight(), step_y);
    if (id < 0 || id >= count) throw TiledError(where + ": " + name + " is not in its tileset");
    // With 4 columns, margin 1 and steps of 34, id 6 is in column 2 of row 1, at x = 69 and y =
    // 35. Capping at INT32_MAX keeps a huge position from wrapping in the cast; the size check
    // below then refuses it.
    x = static_cast<int>(std::min<long long>(tileset.margin + id % columns * step_x, INT32_MAX));
    y = static_cast<int>(std::min<long long>(tileset.margin + id / columns * step_y, INT32_MAX));
    art.width = tileset.tile_width;
    art.height = tileset.tile_height;
  }
  // The tile's size is taken from the picture's rather than added to x or y, which may be as large
  // as INT32_MAX and would overflow.
  if (art.width < 1 || art.height < 1 || x < 0 || y < 0 || x > picture->GetWidth() - art.width ||
      y > picture->GetHeight() - art.height) {
    throw TiledError(Named("tileset", tileset.name) + ": its picture is too small for " + name);
  }
  Image32 cell;
  CopyCell(*picture, x, y, art.width, art.height, cell);
  art.pixels.assign(cell.GetPixels(), cell.GetPixels() + size_t(art.width) * art.height);
  art.blocked.assign(art.pixels.size(), 0);
  if (art.data) Obstruct(*art.data, art.width, art.height, art.blocked, warnings_, name);
  return arts_.emplace(std::pair{tileset_index, id}, std::move(art)).first->second;
}

std::vector<TilePiece> TileMaker::Pieces(const TileLook& look, const CellRect& within) {
  const std::string where = NameOf(look.tileset, look.tile);
  const Art& art = ArtOf(look.tileset, look.tile, where);
  const int width = map_.tile_width, height = map_.tile_height;
  // The cells the picture covers, from the one it starts in.
  long long x0 = 0, y0 = 0;
  // The last cell touched, counted from the one the picture starts in: 48 pixels starting 16 into
  // a cell of 32 end at (16 + 48 - 1) / 32 = 1, so two cells are covered.
  long long x1 = (look.left + static_cast<long long>(art.width) - 1) / width;
  long long y1 = (look.top + static_cast<long long>(art.height) - 1) / height;
  if (look.tileset >= 0 && (x1 >= kMaxPiecesASide || y1 >= kMaxPiecesASide)) {
    throw TiledError(where + " is drawn over more than " + std::to_string(kMaxPiecesASide) + " cells a side");
  }
  if (look.tileset < 0) {
    // `within` counts from the draw's cell and these bounds from the picture's first cell, hence
    // the shift taken off. A large image layer is cut to this area where a tile would be refused
    // for its size.
    x0 = std::max(x0, within.x - look.shift_x);
    y0 = std::max(y0, within.y - look.shift_y);
    x1 = std::min(x1, within.x + within.width - 1 - look.shift_x);
    y1 = std::min(y1, within.y + within.height - 1 - look.shift_y);
    // Both spans are tested first, because two negative ones would multiply to a positive count.
    if (x1 >= x0 && y1 >= y0 && (x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<long long>(kMaxMade)) {
      throw TiledError(where + " covers more than " + std::to_string(kMaxMade) + " cells of the map's grid");
    }
  }
  const bool animated = art.data && !art.data->animation.empty();
  std::vector<TilePiece> pieces;
  for (long long cy = y0; cy <= y1; ++cy) {
    for (long long cx = x0; cx <= x1; ++cx) {
      // An animated tile is asked for by frame 0, from which MakePiece makes the rest of the
      // cycle.
      const int tile = MakePiece(look, animated ? 0 : -1, static_cast<int>(cx), static_cast<int>(cy), where);
      if (tile >= 0) pieces.push_back({look.shift_x + static_cast<int>(cx), look.shift_y + static_cast<int>(cy), tile});
    }
  }
  return pieces;
}

bool TileMaker::Blank(const Tile& tile) const {
  if (tile.IsAnimated()) return false;
  for (int y = 0; y < tile.GetHeight(); ++y) {
    for (int x = 0; x < tile.GetWidth(); ++x) {
      // A transparent pixel that is obstructed still counts, so an invisible wall keeps its tile.
      if (tile.GetPixel(x, y).alpha != 0 || tile.IsObstructed(x, y)) return false;
    }
  }
  return true;
}

// The piece in cell (cell_x, cell_y) from the anchor of animation frame
// `frame` (-1: the tile itself), with the rest of its cycle; -1 for a piece
// that is blank.
int TileMaker::MakePiece(const TileLook& look, int frame, int cell_x, int cell_y, const std::string& where) {
  // The key holds all that decides the piece's pixels. The look's shift is left out, as it only
  // says where on the map the piece lands, so the same draw elsewhere finds the piece already
  // made.
  const PieceKey key{look.tileset, look.tile, look.flips, look.look, look.left, look.top, cell_x, cell_y, frame};
  if (const auto found = made_.find(key); found != made_.end()) return found->second;
  CountPixels();
  const Art& owner = ArtOf(look.tileset, look.tile, where);
  const std::vector<TiledFrame>* frames = frame >= 0 ? &owner.data->animation : nullptr;
  const int shown = frames ? (*frames)[frame].tile_id : look.tile;
  if (frames && frames->size() > kMaxFrames) {
    throw TiledError(where + ": its animation has more than " + std::to_string(kMaxFrames) + " frames");
  }
  const Art& art = ArtOf(look.tileset, shown, where + "'s animation");
  // Frames of one size cover the same cells from the same anchor, so each piece of the first frame
  // has its match in the others.
  if (art.width != owner.width || art.height != owner.height) {
    throw TiledError(where + ": its animation shows " + NameOf(look.tileset, shown) +
                     ", of another size than the tile");
  }
  const int width = map_.tile_width, height = map_.tile_height;
  std::vector<RGBA> pixels(size_t(width) * height, RGBA{0, 0, 0, 0});
  Tile tile;
  tile.Assign(width, height, pixels);
  const bool h = look.flips & kFlipHorizontal, v = look.flips & kFlipVertical, d = look.flips & kFlipDiagonal;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The pixel of the drawn picture, then the one of the tile's own:
      // Tiled swaps the axes first, then flips across and down.
      int px = cell_x * width + x - look.left, py = cell_y * height + y - look.top;
      // Cells at the picture's edge reach beyond it; those pixels stay transparent and open.
      if (px < 0 || py < 0 || px >= art.width || py >= art.height) continue;
      // This goes from the drawn pixel back to the source, so the steps are undone in reverse:
      // flips first, then the swap. With h and d on a 32-pixel square, the drawn top-left (0, 0)
      // becomes (31, 0), then (0, 31): the source's bottom-left corner, a quarter turn clockwise.
      if (h) px = art.width - 1 - px;
      if (v) py = art.height - 1 - py;
      if (d) std::swap(px, py);
      const size_t from = size_t(py) * art.width + px;
      tile.SetPixel(x, y, Through(art.pixels[from], looks_[look.look]));
      tile.SetObstructed(x, y, art.blocked[from] != 0);
    }
  }
  // The -1 is remembered too, so a blank piece isn't made again. A blank frame is kept, since the
  // cycle needs a tile for each of its frames.
  if (!frames && Blank(tile)) return made_[key] = -1;
  if (tiles_.size() >= kMaxMade) {
    throw TiledError("the map draws more than " + std::to_string(kMaxMade) + " different tile pieces");
  }
  const int index = static_cast<int>(tiles_.size());
  // Recorded before the next frame is made, because the last frame looks up frame 0's number to
  // close the cycle.
  made_[key] = index;
  tiles_.push_back(std::move(tile));
  if (frames) {
    const int next_frame = (frame + 1) % static_cast<int>(frames->size());
    PieceKey start = key;
    std::get<8>(start) = 0;
    // Three frames made as tiles 5, 6 and 7 are linked from the end: 7 to 5, then 6 to 7, then 5
    // to 6. A single frame points at itself.
    const int next = next_frame == 0 ? made_.at(start) : MakePiece(look, next_frame, cell_x, cell_y, where);
    // The tile is reached by index only after the call, which may have grown tiles_ and moved its
    // contents.
    tiles_[index].SetAnimation(true, next, MillisecondsToFrames((*frames)[frame].duration_ms));
  }
  return index;
}

void TileMaker::CountPixels() {
  pixels_made_ += static_cast<long long>(map_.tile_width) * map_.tile_height;
  if (pixels_made_ > kMaxMadePixels) {
    throw TiledError("the map draws more than " + std::to_string(kMaxMadePixels) +
                     " pixels of tiles, blank ones counted, before it finds the tiles that are the same");
  }
}

// Made on the first call and shared after that. Its number is a made tile's like any other, so it
// too goes through Finish's index_of_made.
int TileMaker::Empty() {
  if (empty_ >= 0) return empty_;
  CountPixels();
  empty_ = static_cast<int>(tiles_.size());
  Tile& tile = tiles_.emplace_back();
  tile.Assign(map_.tile_width, map_.tile_height,
              std::vector<RGBA>(size_t(map_.tile_width) * map_.tile_height, RGBA{0, 0, 0, 0}));
  return empty_;
}

std::vector<Tile> TileMaker::Finish(std::vector<int>& index_of_made) {
  std::unordered_map<std::string, int> kept;
  index_of_made.assign(tiles_.size(), 0);
  std::vector<Tile> tiles;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    // emplace leaves an earlier entry alone, so a repeated signature yields the first tile's
    // number. Made tiles A, B, A give the indexes 0, 1, 0 and the result A, B.
    const auto [at, added] = kept.emplace(Signature(tiles_, static_cast<int>(i)), static_cast<int>(tiles.size()));
    index_of_made[i] = at->second;
    // Copied, not moved: the signatures of later frames walk back through this tile in tiles_.
    if (added) tiles.push_back(tiles_[i]);
  }
  for (Tile& tile : tiles) {
    // The copies still name their next frame by its number in tiles_. This has to wait for the
    // loop above to end, as a next frame is often made later than the tile that points at it.
    if (tile.IsAnimated()) tile.SetAnimation(true, index_of_made[tile.GetNextTile()], tile.GetDelay());
  }
  return tiles;
}

}  // namespace talvon::tool
