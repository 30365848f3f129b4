/*
 * Copies rectangles out of a picture, tells whether an image is wholly transparent, and loads
 * pictures with an error message for the user.
 */
#include "tools/talvon-tool/SheetCells.h"

#include <algorithm>

#include "platform/host/GameFiles.h"
#include "tools/talvon-tool/CommandLine.h"

namespace talvon::tool {

void CopyCell(const Image32& source, int x, int y, int width, int height, Image32& cell) {
  cell.Resize(width, height);
  for (int row = 0; row < height; ++row) {
    // Rows follow each other without padding: in a sheet 64 wide, row 1 of the cell at (16, 32)
    // starts at pixel 33 * 64 + 16 = 2128.
    const RGBA* from = source.GetPixels() + static_cast<size_t>(y + row) * source.GetWidth() + x;
    std::copy_n(from, width, cell.GetPixels() + static_cast<size_t>(row) * width);
  }
}

// An image without pixels counts as transparent.
bool IsTransparent(const Image32& image) {
  const RGBA* pixels = image.GetPixels();
  return std::all_of(pixels, pixels + size_t(image.GetWidth()) * image.GetHeight(),
                     [](const RGBA& pixel) { return pixel.alpha == 0; });
}

bool LoadPicture(const std::string& path, Image32& picture, std::string& error) {
  if (picture.Load(host::GameFiles(), path)) return true;
  error = "cannot read the picture '" + Excerpt(path) + "' (PNG, BMP or PCX)";
  return false;
}

}  // namespace talvon::tool
