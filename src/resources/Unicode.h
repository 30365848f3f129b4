// UTF-16, the form scripts keep their strings in, read a code point at a
// time; and UTF-8, the form the terminal and save files take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvon {

constexpr char32_t kReplacementCharacter = 0xFFFD;

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point at text[i], moving i past it: a surrogate pair is joined, a
// lone surrogate is U+FFFD. Inline: text is read a character at a time.
inline char32_t NextCodePoint(std::u16string_view text, size_t& i) {
  const char32_t c = text[i++];
  if (!IsSurrogate(c)) return c;
  if (c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
    return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return kReplacementCharacter;
}

// Appends the code point's UTF-8 form.
void AppendUtf8(char32_t c, std::string& out);

}  // namespace talvon
