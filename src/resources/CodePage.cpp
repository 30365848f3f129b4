/*
 * Converts between Windows-1252 bytes and code points and picks font glyphs, all through one table
 * of the 32 bytes where the code page departs from Latin-1.
 */
#include "resources/CodePage.h"

namespace talvon {
namespace {

// Indexed by byte - 0x80; 0 marks a byte without a character.
constexpr char32_t kHigh[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
                                0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

constexpr int kLacking = '?';

}  // namespace

char32_t Cp1252ToUnicode(uint8_t b) { return b >= 0x80 && b < 0xa0 ? kHigh[b - 0x80] : b; }

int UnicodeToCp1252(char32_t code_point) {
  // Code points 0x80 to 0x9F go on to the search, match no entry and give -1.
  if (code_point < 0x80 || (code_point >= 0xa0 && code_point <= 0xff)) return static_cast<int>(code_point);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] != 0 && kHigh[i] == code_point) return 0x80 + i;
  }
  return -1;
}

int GlyphFor(char32_t code_point, int glyph_count) {
  if (glyph_count <= 256) {
    const int byte = code_point <= 0xff ? static_cast<int>(code_point) : UnicodeToCp1252(code_point);
    return byte >= 0 && byte < glyph_count ? byte : kLacking;
  }
  // 0x80 becomes 0x20AC, drawn only if the font has more than 8364 glyphs; an undefined 0x81 stays
  // 0x81.
  if (code_point >= 0x80 && code_point < 0xa0 && kHigh[code_point - 0x80] != 0) code_point = kHigh[code_point - 0x80];
  // Compared unsigned, so a huge code point can't pass as a negative index.
  return code_point < static_cast<char32_t>(glyph_count) ? static_cast<int>(code_point) : kLacking;
}

}  // namespace talvon
