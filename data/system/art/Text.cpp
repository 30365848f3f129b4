/*
 * Renders a string into one coverage mask in two passes. The first has FreeType draw each glyph,
 * copies its bitmap and widens the bounds of the ink; the second merges the copies into a mask cut
 * to those bounds, whose size is known only after the last glyph.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <vector>

namespace art {
namespace {

struct Glyph {
  int x, y;  // top-left, relative to the pen's start on the baseline
  int width, rows;
  std::vector<unsigned char> pixels;  // coverage, row by row
};

}  // namespace

bool RenderText(const std::string& font_path, int pixel_size, const std::string& text, TextLine& line) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  if (FT_New_Face(library, font_path.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) {
    // Also frees the face if it opened but the size was refused.
    FT_Done_FreeType(library);
    return false;
  }
  std::vector<Glyph> glyphs;
  int pen = 0;
  FT_UInt previous = 0;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (unsigned char c : text) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (previous && FT_HAS_KERNING(face)) {
      FT_Vector kerning;
      FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning);
      // FreeType counts in 64ths of a pixel, so the shift rounds down: -70 becomes -2.
      pen += static_cast<int>(kerning.x >> 6);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    // The pixels are copied because the next load reuses the slot. FreeType measures bitmap_top
    // upwards, hence the minus.
    Glyph glyph{pen + slot->bitmap_left,
                -slot->bitmap_top,
                static_cast<int>(slot->bitmap.width),
                static_cast<int>(slot->bitmap.rows),
                {}};
    for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
      const unsigned char* from = slot->bitmap.buffer + static_cast<long>(row) * slot->bitmap.pitch;
      glyph.pixels.insert(glyph.pixels.end(), from, from + slot->bitmap.width);
    }
    // A space has no bitmap: it moves the pen but leaves the bounds alone.
    if (glyph.width > 0) {
      left = std::min(left, glyph.x);
      top = std::min(top, glyph.y);
      right = std::max(right, glyph.x + glyph.width);
      bottom = std::max(bottom, glyph.y + glyph.rows);
    }
    glyphs.push_back(std::move(glyph));
    pen += static_cast<int>(slot->advance.x >> 6);
    previous = index;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // The bounds still hold their starting values, and line stays untouched.
  if (left > right) return true;  // no ink
  line.mask = Mask{right - left, bottom - top, {}};
  line.mask.values.assign(static_cast<size_t>(line.mask.width) * line.mask.height, 0);
  // With the highest ink at -12, the baseline is 12 rows down.
  line.baseline = -top;
  for (const Glyph& glyph : glyphs)
    for (int row = 0; row < glyph.rows; ++row)
      for (int col = 0; col < glyph.width; ++col) {
        float& value =
            line.mask.values[static_cast<size_t>(glyph.y - top + row) * line.mask.width + glyph.x - left + col];
        // Where glyph boxes overlap, the stronger coverage wins, so an empty corner erases
        // nothing.
        value = std::max(value, glyph.pixels[static_cast<size_t>(row) * glyph.width + col] / 255.0f);
      }
  return true;
}

}  // namespace art
