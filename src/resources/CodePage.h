// Windows-1252, the code page of fonts of 256 glyphs: talvon-tool font draws
// each byte value as its character in it, and 8-bit text (old scripts, save
// files) names glyphs by these bytes.
#pragma once

#include <cstdint>

namespace talvon {

// The code point byte b stands for; 0 where the code page leaves it
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t Cp1252ToUnicode(uint8_t b);

// The byte that stands for the code point, or -1 where the code page has
// none. Bytes 0x80 to 0x9F answer for their characters (U+20AC for 0x80),
// the others for themselves.
int UnicodeToCp1252(char32_t code_point);

// The glyph that draws the code point in a font of glyph_count glyphs. In a
// font of 256, code points 0 to 255 are their own glyphs, as 8-bit text has
// always drawn, and any other goes through the code page; a larger font is
// indexed by code point, 0x80 to 0x9F meaning the code page's characters
// (what 8-bit text means by those bytes). What the font lacks draws as '?'.
int GlyphFor(char32_t code_point, int glyph_count);

}  // namespace talvon
