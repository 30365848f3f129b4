// Feeds arbitrary bytes to the font reader (into a font already holding one
// of 256 one-pixel glyphs), then colours and measures what it read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "resources/Font.h"
#include "resources/RfnFile.h"

namespace {

// A font only read, never drawn: no driver makes its images.
const talvon::VideoDriver kNoDriver;

talvon::Font PlainFont() {
  const std::vector<talvon::Image32> glyphs(talvon::kRfnCharacterCount, talvon::Image32(1, 1));
  const std::vector<uint8_t> bytes = talvon::EncodeRfn(glyphs, 2);
  talvon::Font font(kNoDriver);
  talvon::fuzz::Require(font.Read(bytes.data(), bytes.size()));
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using talvon::fuzz::Require;
  talvon::Font font = PlainFont();
  if (!font.Read(data, size)) {
    // A failure leaves the font as it was.
    Require(font.IsLoaded() && font.GetGlyphCount() == talvon::kRfnCharacterCount && font.GetHeight() == 1);
    return 0;
  }
  // At least 256 glyphs (more are indexed by code point), the font as high
  // as its highest glyph, drawn in its own colours until told otherwise.
  Require(font.IsLoaded() && font.GetGlyphCount() >= talvon::kRfnCharacterCount && font.GetColorIndex() == 0);
  int height = 0;
  for (int code = 0; code < font.GetGlyphCount(); ++code) height = std::max(height, font.GetGlyph(code).GetHeight());
  Require(font.GetHeight() == height);
  Require(font.SetColor(talvon::RGBA{data[0], 128, 7, 200}));
  // Each character's tinted block holds width x height pixels.
  for (int code = 0; code < font.GetGlyphCount(); ++code) {
    const talvon::Image32& glyph = font.GetGlyph(code);
    if (glyph.IsEmpty()) continue;
    volatile uint8_t last = font.GetColoredGlyph(code)[size_t(glyph.GetWidth()) * glyph.GetHeight() - 1].alpha;
    (void)last;
  }
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  Require(font.StringWidth(all) >= 0 && font.StringWidth(U"\u20ac\U0010ffff") >= 0);
  return 0;
}
