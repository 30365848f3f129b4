/*
 * Turns a font file's first face into 256 white glyph images of equal height whose alpha is the
 * glyph's coverage. Rasterize opens the face and selects its size, which must come before any
 * glyph is loaded, then renders byte by byte. Each rendering is copied out of FreeType's glyph
 * slot, because the next load reuses it. The cells are cut in a second pass, since their common
 * height is known only once the last glyph is measured.
 */
#include "tools/talvon-tool/Rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "resources/CodePage.h"

namespace talvon::tool {
namespace {

// Owns the FreeType library and one face. The face is released first because it belongs to the
// library, and copying is deleted because two owners would release the same handles twice.
class FreeTypeFace {
 public:
  FreeTypeFace() = default;
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  bool Open(const std::string& path) {
    return FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path.c_str(), 0, &face_) == 0;
  }
  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// One rendered character, positioned relative to the pen on the baseline.
struct Rendered {
  // Stays false for bytes that are skipped or have no glyph. A space is present: it has an advance
  // but no ink.
  bool present = false;
  int advance = 0;
  int left = 0, top = 0;  // the bitmap's left column and top row (rows above the baseline)
  int width = 0, rows = 0;
  std::vector<uint8_t> coverage;  // width x rows, 0 to 255
};

// A width of 0 makes FreeType use the height for both. Among strikes the first of equally near
// ones wins: asked for 12 with strikes of 10 and 14, it takes whichever is listed first.
bool SelectSize(FT_Face face, int pixel_size) {
  if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, pixel_size) == 0;
  if (face->num_fixed_sizes <= 0) return false;
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    if (std::abs(face->available_sizes[i].height - pixel_size) <
        std::abs(face->available_sizes[best].height - pixel_size)) {
      best = i;
    }
  }
  return FT_Select_Size(face, best) == 0;
}

// Needs out.width and out.rows set by Render. A negative pitch means the buffer starts with the
// bottom row, so rows are then read in reverse.
void ReadCoverage(const FT_Bitmap& bitmap, Rendered& out) {
  out.coverage.assign(static_cast<size_t>(out.width) * out.rows, 0);
  const int pitch = std::abs(bitmap.pitch);
  const int grays = std::max<int>(bitmap.num_grays, 2);
  for (int y = 0; y < out.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<size_t>(bitmap.pitch > 0 ? y : out.rows - 1 - y) * pitch;
    for (int x = 0; x < out.width; ++x) {
      // Mono bitmaps hold eight pixels a byte, the leftmost in the highest bit: x = 10 is bit 5 of
      // byte 1. Gray values are stretched to 0 to 255 by the bitmap's own number of levels.
      const int value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                                : row[x] * 255 / (grays - 1);
      out.coverage[static_cast<size_t>(y) * out.width + x] = static_cast<uint8_t>(value);
    }
  }
}

bool Render(FT_Face face, uint32_t code, bool antialias, Rendered& out) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) return false;
  const FT_Int32 flags = FT_LOAD_RENDER | (antialias ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
  if (FT_Load_Glyph(face, index, flags) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // ReadCoverage understands only one bit or one byte per pixel, so color and subpixel bitmaps
  // count as missing.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out.present = true;
  // Advances are in 1/64 pixel; adding 32 rounds to the nearest: 480 (7.5 pixels) becomes 8, 479
  // becomes 7.
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  ReadCoverage(bitmap, out);
  return true;
}

// The cell of one character: its advance widened to hold any ink that
// overhangs it, every cell as high as the font's ink from top to bottom.
Image32 MakeCell(const Rendered& r, int top, int height) {
  // With left -2, width 8 and advance 5 the ink spans -2 to 6, so the cell is 8 wide and the ink
  // starts in column 0.
  const int ink_left = std::min(0, r.left);
  const int ink_right = std::max(r.advance, r.left + r.width);
  Image32 cell;
  cell.Resize(r.present ? ink_right - ink_left : 0, height);  // Resize keeps a height even at width 0
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < cell.GetWidth(); ++x) cell.SetPixel(x, y, RGBA{255, 255, 255, 0});
  for (int y = 0; y < r.rows; ++y) {
    for (int x = 0; x < r.width; ++x) {
      cell.SetPixel(r.left - ink_left + x, top - r.top + y,
                    RGBA{255, 255, 255, r.coverage[static_cast<size_t>(y) * r.width + x]});
    }
  }
  return cell;
}

bool IsControl(int byte) { return byte < 32 || byte == 127; }

}  // namespace

bool Rasterize(const std::string& path, const RasterOptions& options, RasterResult& result, std::string& error) {
  FreeTypeFace face;
  if (!face.Open(path)) {
    error = "cannot read font '" + path + "'";
    return false;
  }
  if (!SelectSize(face.get(), options.pixel_size)) {
    error = "cannot set the size of font '" + path + "'";
    return false;
  }
  // With a Unicode map, bytes 128 to 255 are Windows-1252 characters; a font
  // without one (some bitmap fonts) is taken byte for byte.
  const bool unicode = FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) == 0;
  std::vector<Rendered> rendered(256);
  int top = INT_MIN, bottom = INT_MAX;
  result.missing.clear();
  for (int byte = 0; byte < 256; ++byte) {
    if (IsControl(byte)) continue;
    const uint32_t code = unicode ? Cp1252ToUnicode(static_cast<uint8_t>(byte)) : static_cast<uint32_t>(byte);
    // A byte mapped to 0 is not reported as missing; it still gets a cell of width 0.
    if (code == 0) continue;
    if (!Render(face.get(), code, options.antialias, rendered[byte])) {
      result.missing.push_back(byte);
      continue;
    }
    // Glyphs without ink would distort the common height. One with top 7 and 9 rows reaches down
    // to -2; if the highest top is 10, cells are 12 high.
    if (rendered[byte].rows > 0) {
      top = std::max(top, rendered[byte].top);
      bottom = std::min(bottom, rendered[byte].top - rendered[byte].rows);
    }
  }
  if (top == INT_MIN) {
    error = "font '" + path + "' has no visible glyph for any character";
    return false;
  }
  result.glyphs.clear();
  // Every byte gets a cell, even an absent one, so that a glyph's index is its byte value.
  for (const Rendered& r : rendered) result.glyphs.push_back(MakeCell(r, top, top - bottom));
  result.baseline = top;
  return true;
}

}  // namespace talvon::tool
