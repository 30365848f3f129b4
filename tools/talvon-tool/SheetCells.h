// Cutting a picture into rectangles, shared by the sheet-based commands.
#pragma once

#include <string>

#include "resources/Image32.h"

namespace talvon::tool {

// Copies the rectangle (x, y, width, height), which must lie in the source.
void CopyCell(const Image32& source, int x, int y, int width, int height, Image32& cell);

// True when every pixel of the image has alpha 0.
bool IsTransparent(const Image32& image);

// Loads a PNG (or BMP, PCX) with the runtime's own image readers.
bool LoadPicture(const std::string& path, Image32& picture, std::string& error);

}  // namespace talvon::tool
