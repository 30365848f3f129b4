/*
 * Turns one Scene into two matching results: a TMX map with its pictures on disk, and the pixels
 * that map should show. WriteScene writes the tilesets, then the layers inside their nested
 * groups. PaintScene blends the same layers in the same order onto a canvas and cuts out the part
 * that counts. Both find tiles through FirstGid and TilesetOf and group chains through GroupsOf,
 * while offsets, tints and opacity are written as attributes on one side and computed on the
 * other. A new scene property therefore needs both sides.
 */
#include "support/TiledScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <climits>
#include <fstream>

#include "platform/PngWriter.h"

namespace talvon::test {

namespace {

// Used for the columns attribute as well as for the atlas picture, which must agree. A tileset
// with fewer tiles has just that many columns.
constexpr int kAtlasColumns = 4;

// Gids count on through the tilesets from 1, since 0 marks an empty cell: tilesets of 3 and 5
// tiles start at 1 and 4.
int FirstGid(const Scene& scene, int tileset) {
  int gid = 1;
  for (int i = 0; i < tileset; ++i) gid += static_cast<int>(scene.tilesets[i].tiles.size());
  return gid;
}

// Searches from the last tileset back to the first one that starts at or below the gid. With
// tilesets of 3 and 5 tiles, gid 5 gives the second tileset and tile 1. The gid must not be 0,
// because no tileset starts that low and the search would not end.
const SceneTileset& TilesetOf(const Scene& scene, uint32_t gid, int& tile) {
  // TMX keeps the orientation flags in the top four bits, so they are masked off before the number
  // is compared.
  const int plain = static_cast<int>(gid & 0x0FFFFFFFu);
  int tileset = static_cast<int>(scene.tilesets.size()) - 1;
  while (FirstGid(scene, tileset) > plain) --tileset;
  tile = plain - FirstGid(scene, tileset);
  return scene.tilesets[tileset];
}

std::string WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The cell of a map pixel, rounding down below zero too.
long CellOf(long pixel, int size) { return pixel >= 0 ? pixel / size : -((-pixel + size - 1) / size); }

void WritePicture(const std::string& path, int width, int height, const std::vector<RGBA>& pixels) {
  std::string message;
  // A map without its picture would be of no use to a test, so a failed write ends the program.
  if (!WritePng(path, width, height, pixels.data(), message)) std::abort();
}

// The tileset element, without its first gid; its pictures are written beside the map.
std::string TilesetElement(const SceneTileset& tileset, const std::string& dir) {
  std::ostringstream out;
  // The first tile gives the size for the whole tileset, so there must be one, and the tiles of an
  // atlas must share its size. In a collection each image states its own size below.
  const int width = tileset.tiles[0].width, height = tileset.tiles[0].height;
  const int count = static_cast<int>(tileset.tiles.size());
  out << " name=\"" << tileset.name << "\" tilewidth=\"" << width << "\" tileheight=\"" << height << "\" tilecount=\""
      << count << "\" columns=\"" << (tileset.collection ? 0 : std::min(count, kAtlasColumns)) << "\"";
  if (!tileset.collection) out << " margin=\"" << tileset.margin << "\" spacing=\"" << tileset.spacing << "\"";
  out << ">\n";
  if (tileset.offset_x || tileset.offset_y) {
    out << "  <tileoffset x=\"" << tileset.offset_x << "\" y=\"" << tileset.offset_y << "\"/>\n";
  }
  if (tileset.collection) {
    out << "  <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n";
    for (int i = 0; i < count; ++i) {
      const SceneTile& tile = tileset.tiles[i];
      const std::string file = tileset.name + "-" + std::to_string(i) + ".png";
      WritePicture(dir + "/" + file, tile.width, tile.height, tile.pixels);
      out << "  <tile id=\"" << i << "\"><image source=\"" << file << "\" width=\"" << tile.width << "\" height=\""
          << tile.height << "\"/></tile>\n";
    }
    return out.str();
  }
  // Rows are rounded up: 6 tiles make 4 columns and (6 + 3) / 4 = 2 rows.
  const int columns = std::min(count, kAtlasColumns), rows = (count + columns - 1) / columns;
  const int picture_width = 2 * tileset.margin + columns * width + (columns - 1) * tileset.spacing;
  const int picture_height = 2 * tileset.margin + rows * height + (rows - 1) * tileset.spacing;
  // Margins and gaps stay magenta, so a tile cut out at a wrong position shows it.
  std::vector<RGBA> picture(size_t(picture_width) * picture_height, RGBA{255, 0, 255, 255});
  for (int i = 0; i < count; ++i) {
    // With margin 1, spacing 2 and tiles 16 wide, tile 5 of a four-column atlas is in column 1 and
    // starts at 1 + 1 * 18 = 19.
    const int left = tileset.margin + i % columns * (width + tileset.spacing);
    const int top = tileset.margin + i / columns * (height + tileset.spacing);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        picture[size_t(top + y) * picture_width + left + x] = tileset.tiles[i].pixels[size_t(y) * width + x];
      }
    }
  }
  WritePicture(dir + "/" + tileset.name + ".png", picture_width, picture_height, picture);
  out << "  <image source=\"" << tileset.name << ".png\" width=\"" << picture_width << "\" height=\"" << picture_height
      << "\"/>\n";
  return out.str();
}

// Writes just the attributes that differ from TMX's defaults, each with a leading space, so a
// plain layer or group gets an empty string.
std::string Look(bool visible, double opacity, const std::string& tint, int offset_x, int offset_y) {
  std::ostringstream out;
  if (!visible) out << " visible=\"0\"";
  if (opacity != 1) out << " opacity=\"" << opacity << "\"";
  if (!tint.empty()) out << " tintcolor=\"" << tint << "\"";
  if (offset_x) out << " offsetx=\"" << offset_x << "\"";
  if (offset_y) out << " offsety=\"" << offset_y << "\"";
  return out.str();
}

std::string Csv(const SceneLayer& layer, int x0, int width) {
  std::ostringstream out;
  for (int y = 0; y < layer.height; ++y) {
    out << "\n";
    for (int x = x0; x < x0 + width; ++x) out << layer.gids[size_t(y) * layer.width + x] << ",";
  }
  std::string text = out.str();
  // Drops the comma after the last cell, which CSV data must not end with; the slice therefore
  // needs at least one cell. Cells 1, 2 over 3, 4 become "1,2," and "3,4" on lines of their own.
  text.pop_back();
  return text;
}

// An infinite map's layer in chunks of at most 8 columns.
std::string LayerData(const Scene& scene, const SceneLayer& layer) {
  if (!scene.infinite) return "<data encoding=\"csv\">" + Csv(layer, 0, layer.width) + "</data>";
  std::string data = "<data encoding=\"csv\">";
  // A layer 20 columns wide at x -5 becomes chunks of 8, 8 and 4 columns at x -5, 3 and 11.
  for (int x = 0; x < layer.width; x += 8) {
    const int width = std::min(8, layer.width - x);
    data += "<chunk x=\"" + std::to_string(layer.x + x) + "\" y=\"" + std::to_string(layer.y) + "\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(layer.height) + "\">" + Csv(layer, x, width) +
            "</chunk>";
  }
  return data + "</data>";
}

// A layer as TMX writes it: tiles, an image (its picture beside the map) or tile objects.
std::string LayerElement(const Scene& scene, const SceneLayer& layer, int id, const std::string& dir) {
  std::ostringstream out;
  const std::string look = Look(layer.visible, layer.opacity, layer.tint, layer.offset_x, layer.offset_y);
  if (layer.kind == SceneLayer::kImage) {
    const std::string file = layer.name + ".png";
    WritePicture(dir + "/" + file, layer.picture.width, layer.picture.height, layer.picture.pixels);
    out << " <imagelayer id=\"" << id << "\" name=\"" << layer.name << "\"" << look << ">\n  <image source=\"" << file
        << "\" width=\"" << layer.picture.width << "\" height=\"" << layer.picture.height << "\"/>\n </imagelayer>\n";
    return out.str();
  }
  if (layer.kind == SceneLayer::kObjects) {
    out << " <objectgroup id=\"" << id << "\" name=\"" << layer.name << "\"" << look << ">\n";
    // Starting at 100 times the layer's id keeps object ids apart between layers as long as a
    // layer has at most 100 objects.
    int object_id = 100 * id;
    for (const SceneTileObject& object : layer.tile_objects) {
      int index = 0;
      // TilesetOf sets index before the subscript reads it, an order C++17 guarantees.
      const SceneTile& tile = TilesetOf(scene, object.gid, index).tiles[index];
      out << "  <object id=\"" << object_id++ << "\" gid=\"" << object.gid << "\" x=\"" << object.x << "\" y=\""
          << object.y << "\" width=\"" << tile.width << "\" height=\"" << tile.height << "\"/>\n";
    }
    out << " </objectgroup>\n";
    return out.str();
  }
  out << " <layer id=\"" << id << "\" name=\"" << layer.name << "\" width=\"" << layer.width << "\" height=\""
      << layer.height << "\"" << look << ">\n  " << LayerData(scene, layer) << "\n </layer>\n";
  return out.str();
}

std::vector<int> GroupsOf(const Scene& scene, int group) {
  std::vector<int> chain;
  // Walks up through the parents and inserts each at the front, so the outermost group comes
  // first, as nested elements must be opened. A negative group gives an empty chain.
  for (int g = group; g >= 0; g = scene.groups[g].parent) chain.insert(chain.begin(), g);
  return chain;
}

uint8_t Hex(const std::string& text, size_t at) {
  return static_cast<uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
}

// Tiled's tint as four factors: red, green, blue, alpha.
void MultiplyTint(const std::string& tint, double factors[4]) {
  if (tint.empty()) return;
  // Nine characters mean #aarrggbb, with alpha in front, and otherwise the form is #rrggbb.
  // "#80ff0000" multiplies red by 1, green and blue by 0 and alpha by 128/255. Multiplying into
  // factors lets the tints of a layer and its groups add up.
  const bool with_alpha = tint.size() == 9;
  const size_t rgb = with_alpha ? 3 : 1;
  const double channels[4] = {Hex(tint, rgb) / 255.0, Hex(tint, rgb + 2) / 255.0, Hex(tint, rgb + 4) / 255.0,
                              with_alpha ? Hex(tint, 1) / 255.0 : 1.0};
  for (int i = 0; i < 4; ++i) factors[i] *= channels[i];
}

// A picture turned as Tiled turns a tile: the axes swapped first, then
// mirrored left to right, then top to bottom.
SceneTile Turned(const SceneTile& tile, uint32_t flags) {
  SceneTile turned = tile;
  // Width and height change places, and the pixel at (x, y) comes from (y, x). A 3 by 2 tile
  // becomes 2 by 3, and its new pixel (0, 1) is the old pixel 1 of the first row. The mirroring
  // below must use the new size.
  if (flags & kFlipDiagonal) {
    turned.width = tile.height;
    turned.height = tile.width;
    for (int y = 0; y < turned.height; ++y) {
      for (int x = 0; x < turned.width; ++x)
        turned.pixels[size_t(y) * turned.width + x] = tile.pixels[size_t(x) * tile.width + y];
    }
  }
  if (flags & kFlipX) {
    for (int y = 0; y < turned.height; ++y) {
      std::reverse(turned.pixels.begin() + size_t(y) * turned.width,
                   turned.pixels.begin() + size_t(y + 1) * turned.width);
    }
  }
  if (flags & kFlipY) {
    // Going through half the rows swaps each pair once; the middle row of an odd height stays in
    // place.
    for (int y = 0; y < turned.height / 2; ++y) {
      std::swap_ranges(turned.pixels.begin() + size_t(y) * turned.width,
                       turned.pixels.begin() + size_t(y + 1) * turned.width,
                       turned.pixels.begin() + size_t(turned.height - 1 - y) * turned.width);
    }
  }
  return turned;
}

// A canvas of pixels from (left, top) in map pixels, remembering which
// pixels were drawn with any alpha.
struct Canvas {
  long left = 0, top = 0;
  int width = 0, height = 0;
  std::vector<RGBA> pixels;
  std::vector<bool> drawn;

  // Pixels outside the canvas are dropped, so tiles may hang over its edge. Clear pixels return
  // early too and do not count as drawn, which matters for the bounds of an infinite map.
  void Blend(long x, long y, RGBA color) {
    if (x < left || y < top || x >= left + width || y >= top + height || color.alpha == 0) return;
    const size_t at = size_t(y - top) * width + size_t(x - left);
    RGBA& under = pixels[at];
    const auto mix = [&](uint8_t s, uint8_t d) {
      // Adding 127 rounds to the nearest value: 200 at alpha 129 over 100 is 38400 / 255 = 150.6,
      // which gives 151.
      return static_cast<uint8_t>((s * color.alpha + d * (255 - color.alpha) + 127) / 255);
    };
    under = RGBA{mix(color.red, under.red), mix(color.green, under.green), mix(color.blue, under.blue), 255};
    drawn[at] = true;
  }
};

// Paints a picture with its top-left at (left, top) through a layer's look.
void PaintPicture(const SceneTile& tile, long left, long top, const double tint[4], double opacity, Canvas& canvas) {
  // Factors must lie between 0 and 1 for the result to fit a byte. Opacity goes into alpha alone,
  // while the tint scales the colours as well.
  const auto scaled = [](uint8_t value, double factor) { return static_cast<uint8_t>(std::lround(value * factor)); };
  for (int y = 0; y < tile.height; ++y) {
    for (int x = 0; x < tile.width; ++x) {
      const RGBA p = tile.pixels[size_t(y) * tile.width + x];
      canvas.Blend(left + x, top + y,
                   RGBA{scaled(p.red, tint[0]), scaled(p.green, tint[1]), scaled(p.blue, tint[2]),
                        scaled(p.alpha, tint[3] * opacity)});
    }
  }
}

void PaintLayer(const Scene& scene, const SceneLayer& layer, Canvas& canvas) {
  bool visible = layer.visible;
  double opacity = layer.opacity, tint[4] = {1, 1, 1, 1};
  long offset_x = layer.offset_x, offset_y = layer.offset_y;
  MultiplyTint(layer.tint, tint);
  // Each enclosing group adds its offset and multiplies its opacity and tint, so opacity 0.5
  // inside a group of 0.5 paints at 0.25. One hidden group hides the layer.
  for (int g : GroupsOf(scene, layer.group)) {
    const SceneGroup& group = scene.groups[g];
    visible = visible && group.visible;
    opacity *= group.opacity;
    offset_x += group.offset_x;
    offset_y += group.offset_y;
    MultiplyTint(group.tint, tint);
  }
  if (!visible) return;
  if (layer.kind == SceneLayer::kImage) return PaintPicture(layer.picture, offset_x, offset_y, tint, opacity, canvas);
  // Tile objects stand on their bottom-left corner, moved by their tileset's offset.
  for (const SceneTileObject& object : layer.tile_objects) {
    int index = 0;
    const SceneTileset& set = TilesetOf(scene, object.gid, index);
    // The whole gid serves as the flags, since Turned tests just the flip bits. The turned height
    // is the one that places the tile below.
    const SceneTile tile = Turned(set.tiles[index], object.gid);
    PaintPicture(tile, object.x + offset_x + set.offset_x, object.y - tile.height + offset_y + set.offset_y, tint,
                 opacity, canvas);
  }
  // Rows run downwards and cells to the right, as the map's renderorder says, so where large tiles
  // overlap the later cell lies on top.
  for (int cy = 0; cy < layer.height && layer.kind == SceneLayer::kTiles; ++cy) {
    for (int cx = 0; cx < layer.width; ++cx) {
      const uint32_t gid = layer.gids[size_t(cy) * layer.width + cx];
      if (gid == 0) continue;
      int index = 0;
      const SceneTileset& set = TilesetOf(scene, gid, index);
      const SceneTile tile = Turned(set.tiles[index], gid);
      const long left = long(layer.x + cx) * scene.tile_width + offset_x + set.offset_x;
      // A tile stands on the bottom of its cell and a taller one reaches upwards: in row 2 of
      // 16-pixel cells, a 32-pixel tile starts at 3 * 16 - 32 = 16.
      const long top = long(layer.y + cy + 1) * scene.tile_height - tile.height + offset_y + set.offset_y;
      PaintPicture(tile, left, top, tint, opacity, canvas);
    }
  }
}

}  // namespace

// Colours depend on the seed and the position, so swapped, turned or shifted tiles look different;
// sums over 255 wrap around in the casts. Below alpha 255, pixels whose x + y is a multiple of 5
// are fully clear, which mixes holes with half-transparent parts.
SceneTile PatternTile(int seed, int width, int height, uint8_t alpha) {
  SceneTile tile;
  tile.width = width;
  tile.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool clear = alpha < 255 && (x + y) % 5 == 0;
      tile.pixels.push_back(RGBA{static_cast<uint8_t>(seed * 37 + x * 13), static_cast<uint8_t>(seed * 71 + y * 11),
                                 static_cast<uint8_t>(x * 7 + y * 5 + seed * 19), clear ? uint8_t{0} : alpha});
    }
  }
  return tile;
}

// The number holds for the tilesets as they are now: adding tiles to an earlier tileset afterwards
// shifts it. With tilesets of 3 and 5 tiles, tile 2 of the second is gid 6.
uint32_t Gid(const Scene& scene, int tileset, int tile, uint32_t flags) {
  return static_cast<uint32_t>(FirstGid(scene, tileset) + tile) | flags;
}

SceneLayer FilledLayer(const Scene& scene, const std::string& name, uint32_t gid) {
  SceneLayer layer;
  layer.name = name;
  layer.width = scene.width;
  layer.height = scene.height;
  layer.gids.assign(size_t(scene.width) * scene.height, gid);
  return layer;
}

std::string WriteScene(const Scene& scene, const std::string& dir, const std::string& name) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" tiledversion=\"1.10.2\" "
         "orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
      << scene.width << "\" height=\"" << scene.height << "\" tilewidth=\"" << scene.tile_width << "\" tileheight=\""
      << scene.tile_height << "\" infinite=\"" << (scene.infinite ? 1 : 0)
      << "\" nextlayerid=\"99\" nextobjectid=\"99\">\n";
  for (size_t i = 0; i < scene.tilesets.size(); ++i) {
    const SceneTileset& tileset = scene.tilesets[i];
    // The element text starts after firstgid, so it fits both inside the map and in a .tsx file.
    // The first gid stays in the map because it depends on the tilesets before it.
    const std::string element = TilesetElement(tileset, dir);
    const std::string first = " <tileset firstgid=\"" + std::to_string(FirstGid(scene, static_cast<int>(i))) + "\"";
    if (!tileset.external) {
      out << first << element << " </tileset>\n";
      continue;
    }
    std::ostringstream tsx;
    tsx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" tiledversion=\"1.10.2\"" << element
        << "</tileset>\n";
    WriteText(dir + "/" + tileset.name + ".tsx", tsx.str());
    out << first << " source=\"" << tileset.name << ".tsx\"/>\n";
  }
  std::vector<int> open;
  int id = 1;
  for (const SceneLayer& layer : scene.layers) {
    const std::vector<int> chain = GroupsOf(scene, layer.group);
    // Counts the outer groups that the previous layer and this one share. With {0, 1} open and {0,
    // 2} wanted, group 1 is closed and 2 opened inside 0. A group's layers should be neighbours,
    // since returning to a closed group writes it a second time.
    size_t same = 0;
    while (same < open.size() && same < chain.size() && open[same] == chain[same]) ++same;
    while (open.size() > same) {
      out << " </group>\n";
      open.pop_back();
    }
    for (size_t g = same; g < chain.size(); ++g) {
      const SceneGroup& group = scene.groups[chain[g]];
      out << " <group id=\"" << id++ << "\" name=\"" << group.name << "\""
          << Look(group.visible, group.opacity, group.tint, group.offset_x, group.offset_y) << ">\n";
      open.push_back(chain[g]);
    }
    out << LayerElement(scene, layer, id++, dir);
  }
  for (; !open.empty(); open.pop_back()) out << " </group>\n";
  // These objects are put in as ready-made XML, and PaintScene does not draw them.
  if (!scene.objects.empty())
    out << " <objectgroup id=\"" << id << "\" name=\"things\">\n" << scene.objects << " </objectgroup>\n";
  out << "</map>\n";
  return WriteText(dir + "/" + name + ".tmx", out.str());
}

Painting PaintScene(const Scene& scene) {
  Canvas canvas;
  if (scene.infinite) {
    // Far enough around the layers for any tile the tests draw.
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const SceneLayer& layer : scene.layers) {
      x0 = std::min<long>(x0, layer.x);
      y0 = std::min<long>(y0, layer.y);
      x1 = std::max<long>(x1, layer.x + layer.width);
      y1 = std::max<long>(y1, layer.y + layer.height);
    }
    // Eight cells are added on each side, and Blend cuts off what reaches further. A layer of 20
    // columns at x -5 spans -5 to 15, so the canvas starts at cell -13 and is 36 cells wide.
    canvas.left = (x0 - 8) * scene.tile_width;
    canvas.top = (y0 - 8) * scene.tile_height;
    canvas.width = static_cast<int>((x1 - x0 + 16) * scene.tile_width);
    canvas.height = static_cast<int>((y1 - y0 + 16) * scene.tile_height);
  } else {
    canvas.width = scene.width * scene.tile_width;
    canvas.height = scene.height * scene.tile_height;
  }
  canvas.pixels.assign(size_t(canvas.width) * canvas.height, RGBA{0, 0, 0, 255});
  canvas.drawn.assign(canvas.pixels.size(), false);
  for (const SceneLayer& layer : scene.layers) PaintLayer(scene, layer, canvas);

  // A finite map is returned whole, from cell 0 to its width and height less one.
  long cx0 = canvas.left / scene.tile_width, cy0 = canvas.top / scene.tile_height;
  long cx1 = cx0 + canvas.width / scene.tile_width - 1, cy1 = cy0 + canvas.height / scene.tile_height - 1;
  if (scene.infinite) {
    // Start values that any drawn pixel replaces. An infinite scene must draw at least one pixel
    // for the bounds to mean anything.
    cx0 = cy0 = LONG_MAX;
    cx1 = cy1 = LONG_MIN;
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        if (!canvas.drawn[size_t(y) * canvas.width + x]) continue;
        // CellOf rounds down where plain division would round towards zero: with 16-pixel cells,
        // pixel -1 is in cell -1 and pixel -17 in cell -2. One drawn pixel brings in its whole
        // cell.
        const long cx = CellOf(canvas.left + x, scene.tile_width), cy = CellOf(canvas.top + y, scene.tile_height);
        cx0 = std::min(cx0, cx);
        cy0 = std::min(cy0, cy);
        cx1 = std::max(cx1, cx);
        cy1 = std::max(cy1, cy);
      }
    }
  }
  Painting painting;
  // The position is in cells and may be negative, while the size is in pixels.
  painting.cell_x = static_cast<int>(cx0);
  painting.cell_y = static_cast<int>(cy0);
  painting.width = static_cast<int>(cx1 - cx0 + 1) * scene.tile_width;
  painting.height = static_cast<int>(cy1 - cy0 + 1) * scene.tile_height;
  for (int y = 0; y < painting.height; ++y) {
    for (int x = 0; x < painting.width; ++x) {
      // Goes from map pixels to canvas pixels: with cx0 -3, 16-pixel cells and the canvas starting
      // at -208, the first column is -48 + 208 = 160.
      const long px = cx0 * scene.tile_width + x - canvas.left, py = cy0 * scene.tile_height + y - canvas.top;
      painting.pixels.push_back(canvas.pixels[size_t(py) * canvas.width + size_t(px)]);
    }
  }
  return painting;
}

}  // namespace talvon::test
