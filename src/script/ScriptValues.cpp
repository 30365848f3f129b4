#include "script/ScriptValues.h"

#include <cmath>
#include <string_view>
#include <type_traits>

#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/Stack.h>
#include <js/String.h>

#include "resources/CodePage.h"
#include "resources/Unicode.h"

namespace talvon {

namespace {

constexpr char kUnmappable = '?';

// Code points up to 0xFF keep their number and skip the Windows-1252 table, so U+0080 and U+20AC
// both end as byte 0x80.
char ToByte(char32_t codePoint) {
  if (codePoint <= 0xFF) return static_cast<char>(codePoint);
  const int byte = UnicodeToCp1252(codePoint);
  return byte >= 0 ? static_cast<char>(byte) : kUnmappable;
}

// The UTF-16 character at chars[i], moving i past it: a pair of surrogates
// joined, a lone one kept as it is (wide save text keeps them so).
char32_t NextUnit(std::u16string_view chars, size_t& i) {
  const char16_t first = chars[i];
  const char32_t c = NextCodePoint(chars, i);
  return c == kReplacementCharacter && IsSurrogate(first) ? first : c;
}

// UTF-16 as code points: pairs of surrogates joined, a lone one U+FFFD.
std::u32string CodePointsOf(std::u16string_view chars) {
  std::u32string points;
  points.reserve(chars.size());
  for (size_t i = 0; i < chars.size();) points += NextCodePoint(chars, i);
  return points;
}

bool StringToCodePoints(JSContext* cx, JSString* string, std::u32string& out) {
  return ReadStringChars(cx, string, [&](auto chars) {
    if constexpr (std::is_same_v<decltype(chars), std::string_view>) {
      out.resize(chars.size());
      for (size_t i = 0; i < chars.size(); ++i) out[i] = static_cast<unsigned char>(chars[i]);
    } else {
      out = CodePointsOf(chars);
    }
  });
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The character of the UTF-8 sequence at bytes[i], moving i past it; a
// surrogate's three bytes read as that surrogate (wide save text holds lone
// ones so). kInvalid, past one byte, for anything else: an overlong form, a
// code point past U+10FFFF, a cut or broken sequence.
char32_t NextChar(std::string_view bytes, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(bytes[i++]);
  int extra = lead < 0x80                   ? 0
              : lead >= 0xC2 && lead < 0xE0 ? 1
              : lead >= 0xE0 && lead < 0xF0 ? 2
              : lead >= 0xF0 && lead < 0xF5 ? 3
                                            : -1;
  if (extra < 0 || bytes.size() - i < static_cast<size_t>(extra)) return kInvalid;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    c = c << 6 | (next & 0x3F);
  }
  const bool overlong = (lead >= 0xE0 && lead < 0xF0 && c < 0x800) || (lead >= 0xF0 && c < 0x10000);
  if (overlong || c > 0x10FFFF) return kInvalid;
  i += extra;
  return c;
}

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF),
// into out unless it is null; false for anything else.
bool DecodeUtf8(const std::string& bytes, std::u32string* out) {
  if (out) out->clear();
  for (size_t i = 0; i < bytes.size();) {
    const char32_t c = NextChar(bytes, i);
    if (c == kInvalid || IsSurrogate(c)) return false;
    if (out) *out += c;
  }
  return true;
}

size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Wide text of two-byte characters: UTF-8, a lone surrogate as its own
// three bytes; its length is counted first, so the text is made once.
std::string WideText(std::u16string_view chars) {
  size_t bytes = 0;
  for (size_t i = 0; i < chars.size();) bytes += Utf8Length(NextUnit(chars, i));
  std::string text;
  text.reserve(bytes);
  for (size_t i = 0; i < chars.size();) AppendUtf8(NextUnit(chars, i), text);
  return text;
}

// Two-byte characters into out as their bytes, if all are at most 255;
// false, out untouched, otherwise.
bool NarrowText(std::u16string_view chars, std::string& out) {
  for (const char16_t c : chars)
    if (c > 0xFF) return false;
  out.assign(chars.begin(), chars.end());
  return true;
}

// A new script string of wide text's characters, made in the engine's own
// buffer so that a long text is not copied once more.
JSString* NewWideString(JSContext* cx, std::string_view bytes) {
  size_t units = 0;
  for (size_t i = 0; i < bytes.size();) {
    const char32_t c = NextChar(bytes, i);
    units += c != kInvalid && c >= 0x10000 ? 2 : 1;
  }
  JS::UniqueTwoByteChars chars(static_cast<char16_t*>(JS_string_malloc(cx, (units + 1) * sizeof(char16_t))));
  if (!chars) return nullptr;
  size_t at = 0;
  for (size_t i = 0; i < bytes.size();) {
    const char32_t c = NextChar(bytes, i);
    if (c == kInvalid) {
      chars[at++] = static_cast<char16_t>(kReplacementCharacter);
    } else if (c >= 0x10000) {
      chars[at++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      chars[at++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      chars[at++] = static_cast<char16_t>(c);
    }
  }
  chars[units] = 0;
  return JS_NewUCString(cx, std::move(chars), units);
}

}  // namespace

bool ValueToInt(JSContext* cx, JS::HandleValue value, int32_t& out) {
  out = 0;
  if (value.isInt32()) {
    out = value.toInt32();
    return true;
  }
  double number = 0;
  if (!JS::ToNumber(cx, value, &number)) return false;
  const double rounded = std::floor(number + 0.5);
  // The range is tested before the cast, which is undefined for a double that does not fit. NaN
  // fails both comparisons, so it leaves out at 0 like the infinities.
  if (rounded >= -2147483648.0 && rounded <= 2147483647.0) out = static_cast<int32_t>(rounded);
  return true;
}

bool StringToText(JSContext* cx, JSString* string, std::string& out) {
  return ReadStringChars(cx, string, [&](auto chars) {
    if constexpr (std::is_same_v<decltype(chars), std::string_view>) {
      out.assign(chars);
    } else {
      out = Utf16ToText(chars.data(), chars.size());
    }
  });
}

bool ValueToCodePoints(JSContext* cx, JS::HandleValue value, std::u32string& out) {
  out.clear();
  JS::RootedString string(cx, ValueToString(cx, value));
  return string && StringToCodePoints(cx, string, out);
}

bool ValueToSaveText(JSContext* cx, JS::HandleValue value, ConfigText& out) {
  JS::RootedString string(cx, ValueToString(cx, value));
  return string && ReadStringChars(cx, string, [&](auto chars) {
           if constexpr (std::is_same_v<decltype(chars), std::string_view>) {
             out.bytes.assign(chars);
             out.wide = false;
           } else {
             out.wide = !NarrowText(chars, out.bytes);
             if (out.wide) out.bytes = WideText(chars);
           }
         });
}

bool SaveTextToValue(JSContext* cx, const std::string& bytes, bool wide, JS::MutableHandleValue out) {
  if (!wide) return TextToValue(cx, bytes, out);
  JSString* string = NewWideString(cx, bytes);
  if (!string) return false;
  out.setString(string);
  return true;
}

bool IsUtf8Source(const std::string& bytes) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
  for (const char c : bytes) {
    // The first byte beyond ASCII settles it, by a check of the whole file. Plain ASCII falls
    // through to false, which costs nothing since it reads the same either way.
    if (static_cast<unsigned char>(c) >= 0x80) return DecodeUtf8(bytes, nullptr);
  }
  return false;
}

bool ValueToText(JSContext* cx, JS::HandleValue value, std::string& out) {
  out.clear();
  // Rooted: a string that ToString made is held by nothing else while
  // StringToText flattens it.
  JS::RootedString string(cx, ValueToString(cx, value));
  return string && StringToText(cx, string, out);
}

bool ValueToRGBA(JSContext* cx, JS::HandleValue value, RGBA& out) {
  out = RGBA{0, 0, 0, 0};
  if (!value.isObject()) return true;
  JS::RootedObject object(cx, &value.toObject());
  static constexpr const char* kNames[4] = {"red", "green", "blue", "alpha"};
  // All four properties are read before the first is converted. Getters and valueOf can run script
  // and so collect garbage, so the values are rooted in between.
  JS::RootedValueArray<4> parts(cx);
  for (int i = 0; i < 4; ++i) {
    if (!JS_GetProperty(cx, object, kNames[i], parts[i])) return false;
  }
  uint8_t components[4];
  for (int i = 0; i < 4; ++i) {
    int32_t component = 0;
    if (!ValueToInt(cx, parts[i], component)) return false;
    // The cast wraps modulo 256 and does not clamp: 300 becomes 44 and -1 becomes 255. A missing
    // property is undefined, converts to NaN and so gives 0.
    components[i] = static_cast<uint8_t>(component);
  }
  out = RGBA{components[0], components[1], components[2], components[3]};
  return true;
}

bool TextToValue(JSContext* cx, const std::string& text, JS::MutableHandleValue out) {
  // Each byte becomes the character of the same number, and passing the length keeps zero bytes
  // inside the text.
  JSString* string = JS_NewStringCopyN(cx, text.data(), text.size());
  if (!string) return false;
  out.setString(string);
  return true;
}

// Building the text fails only out of memory, which leaves the stack out.
std::string StackText(JSContext* cx, JS::HandleObject stack) {
  if (!stack) return "";
  JS::RootedString text(cx);
  if (!JS::BuildStackString(cx, nullptr, stack, &text, 0, js::StackFormat::SpiderMonkey) || !text) {
    JS_ClearPendingException(cx);
    return "";
  }
  JS::UniqueChars utf8 = JS_EncodeStringToUTF8(cx, text);
  if (!utf8) {
    JS_ClearPendingException(cx);
    return "";
  }
  return Utf8ToText(utf8.get());
}

std::string Utf8ToText(const char* utf8) {
  const std::string bytes(utf8);
  std::u32string points;
  // Bytes that are not valid UTF-8 are returned unchanged, as already being 8-bit text.
  if (!DecodeUtf8(bytes, &points)) return bytes;
  std::string text;
  for (const char32_t c : points) text += ToByte(c);
  return text;
}

std::string Utf16ToText(const char16_t* chars, size_t length) {
  std::string text;
  for (const char32_t c : CodePointsOf(std::u16string_view(chars, length))) text += ToByte(c);
  return text;
}

}  // namespace talvon
