/*
 * Decodes each drawn literal into code points and asks GlyphFor, font by font, whether a point
 * maps to anything but '?'. ReadDrawingFont must run first, since CheckDrawnTexts knows a font
 * only by its name and glyph count.
 */
#include "tools/talvon-tool/CheckFonts.h"

#include <set>

#include "resources/CodePage.h"
#include "resources/RfnFile.h"
#include "tools/talvon-tool/CommandLine.h"

namespace talvon::tool {

namespace {

// The code points of UTF-8 text; a broken sequence stands for itself and is
// skipped, as the script engine has already read the text.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = utf8[i];
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte such as 0xA9 matches no pattern and gives 0.
    const int length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) {
      ++i;
      continue;
    }
    // The mask drops the length bits: C3 A9 starts as 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 makes
    // U+00E9.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

std::string Character(char32_t point, const std::string& utf8_of_it) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
  return "'" + utf8_of_it + "' (" + code + ")";
}

// The UTF-8 bytes of one code point.
std::string Utf8Of(char32_t point) {
  std::string out;
  if (point < 0x80) return std::string(1, static_cast<char>(point));
  if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
  }
  // Each longer form ends in the low six bits, so the branches above leave that byte to this line:
  // U+00E9 gets C3 there and A9 here.
  return out + static_cast<char>(0x80 | (point & 0x3F));
}

}  // namespace

DrawingFont ReadDrawingFont(const host::GameFiles& files, const std::string& path, const std::string& name) {
  DrawingFont font{name, 0};
  std::vector<uint8_t> bytes;
  std::vector<Image32> glyphs;
  if (files.ReadWholeFile(path, bytes, 64u << 20) && ReadRfn(bytes.data(), bytes.size(), glyphs)) {
    font.glyph_count = static_cast<int>(glyphs.size());
  }
  return font;
}

void CheckDrawnTexts(const std::string& file, const ScriptScan& scan, const std::vector<DrawingFont>& fonts,
                     Findings& findings) {
  for (const LiteralName& text : scan.drawn) {
    std::set<std::pair<char32_t, std::string>> told;  // each character once a call, for each font
    for (const char32_t point : CodePoints(text.name)) {
      for (const DrawingFont& font : fonts) {
        // GlyphFor's '?' means a missing character, so a '?' really in the text must be let
        // through first or it would be reported.
        if (font.glyph_count == 0 || point == '?' || GlyphFor(point, font.glyph_count) != '?') continue;
        // Fonts are told apart by name here, so two entries with the same name give one warning.
        if (!told.insert({point, font.name}).second) continue;
        findings.Warn(file, text.line,
                      text.function + "(\"" + Excerpt(text.name) + "\"): " + font.name + " has no " +
                          Character(point, Utf8Of(point)) + "; it draws '?' there");
      }
    }
  }
}

}  // namespace talvon::tool
