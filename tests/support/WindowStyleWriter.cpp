/*
 * Builds window style fixtures and flattens one to bytes: a padded 64-byte header, then the nine
 * parts in array order. Sizes and pixels are written without being checked against each other.
 */
#include "support/WindowStyleWriter.h"

#include "support/LittleEndian.h"

namespace talvon::test {

WindowStylePartFixture SolidPart(int width, int height, RGBA color) {
  WindowStylePartFixture part;
  part.width = static_cast<uint16_t>(width);
  part.height = static_cast<uint16_t>(height);
  part.pixels.assign(static_cast<size_t>(width) * height, color);
  return part;
}

WindowStyleFixture SizedWindowStyle(const std::array<std::array<int, 2>, 9>& sizes) {
  WindowStyleFixture style;
  for (size_t i = 0; i < sizes.size(); ++i) {
    style.parts[i] = SolidPart(sizes[i][0], sizes[i][1], RGBA{static_cast<uint8_t>(i + 1), 0, 0, 255});
  }
  return style;
}

std::vector<uint8_t> EncodeWindowStyle(const WindowStyleFixture& style) {
  std::vector<uint8_t> out{'.', 'r', 'w', 's'};
  PutLE(out, style.version, 2);
  out.push_back(style.edge_size);
  PadTo(out, 0, 64);
  for (const WindowStylePartFixture& part : style.parts) {
    // In version 1 the header's edge_size is the only size stored; the parts' own widths and
    // heights are dropped.
    if (style.version == 2) {
      PutLE(out, part.width, 2);
      PutLE(out, part.height, 2);
    }
    PutPixels(out, part.pixels);
  }
  return out;
}

}  // namespace talvon::test
