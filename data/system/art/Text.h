// Text for the system art: a line rendered by FreeType into a coverage mask.
#pragma once

#include <string>

#include "Canvas.h"

namespace art {

struct TextLine {
  Mask mask;         // as wide as the line's ink, as high as its glyphs reach
  int baseline = 0;  // rows from the mask's top to the baseline
};

// False when FreeType cannot open the font.
bool RenderText(const std::string& font_path, int pixel_size, const std::string& text, TextLine& line);

}  // namespace art
