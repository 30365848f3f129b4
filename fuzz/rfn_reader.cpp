// Feeds arbitrary bytes to the font reader, then colours and measures the font.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "resources/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::Font font;
  if (!font.Read(data, size)) return 0;
  if (font.GetGlyphCount() != 256) std::abort();
  font.SetColor(talvon::RGBA{data[0], 128, 7, 200});
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  if (font.StringWidth(all) < 0 || font.GetHeight() < 0) std::abort();
  return 0;
}
