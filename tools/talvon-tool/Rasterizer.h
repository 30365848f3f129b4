// Renders the 256 glyphs of an .rfn font from any font FreeType reads:
// outline fonts (TrueType, OpenType) at a pixel size, anti-aliased or not,
// and bitmap fonts (BDF, PCF) from their nearest strike.
#pragma once

#include <string>
#include <vector>

#include "resources/Image32.h"

namespace talvon::tool {

struct RasterOptions {
  int pixel_size = 12;    // outline fonts: the em size; bitmap fonts: the strike nearest to it
  bool antialias = true;  // false: every pixel fully covered or empty
};

struct RasterResult {
  std::vector<Image32> glyphs;  // 256, white with alpha coverage; all of one height
  std::vector<int> missing;     // printable byte values the font has no glyph for
  int baseline = 0;             // rows from the top of each glyph to the baseline
};

// Fails with a message for a file FreeType can't open or a font without glyphs.
bool Rasterize(const std::string& path, const RasterOptions& options, RasterResult& result, std::string& error);

}  // namespace talvon::tool
