#include "script/ScriptValues.h"

#include <cmath>
#include <type_traits>

#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>

#include "resources/CodePage.h"
#include "resources/Unicode.h"
#include "script/ScriptContext.h"

namespace talvon {

namespace {

constexpr char kUnmappable = '?';

char ToByte(char32_t codePoint) {
  if (codePoint <= 0xFF) return static_cast<char>(codePoint);
  const int byte = UnicodeToCp1252(codePoint);
  return byte >= 0 ? static_cast<char>(byte) : kUnmappable;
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

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF),
// into out unless it is null; false for anything else.
bool DecodeUtf8(const std::string& bytes, std::u32string* out) {
  if (out) out->clear();
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i++]);
    int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
              : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
    if (extra < 0 || bytes.size() - i < static_cast<size_t>(extra)) return false;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
      const unsigned char next = static_cast<unsigned char>(bytes[i++]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    const bool overlong = (lead >= 0xE0 && lead < 0xF0 && c < 0x800) || (lead >= 0xF0 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    if (out) *out += c;
  }
  return true;
}

bool AllBytes(const std::u32string& points) {
  for (const char32_t c : points)
    if (c > 0xFF) return false;
  return true;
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

bool ValueToSaveText(JSContext* cx, JS::HandleValue value, std::string& out) {
  std::u32string points;
  if (!ValueToCodePoints(cx, value, points)) return false;
  out.clear();
  const bool bytes = AllBytes(points);
  for (const char32_t c : points) {
    if (bytes) {
      out += static_cast<char>(c);
    } else {
      AppendUtf8(c, out);
    }
  }
  return true;
}

bool SaveTextToValue(JSContext* cx, const std::string& text, JS::MutableHandleValue out) {
  std::u32string points;
  if (!DecodeUtf8(text, &points) || AllBytes(points)) return TextToValue(cx, text, out);
  std::u16string units;
  for (const char32_t c : points) {
    if (c < 0x10000) {
      units += static_cast<char16_t>(c);
    } else {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  JSString* string = JS_NewUCStringCopyN(cx, units.data(), units.size());
  if (!string) return false;
  out.setString(string);
  return true;
}

bool IsUtf8Source(const std::string& bytes) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
  for (const char c : bytes) {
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
  JS::RootedValueArray<4> parts(cx);
  for (int i = 0; i < 4; ++i) {
    if (!JS_GetProperty(cx, object, kNames[i], parts[i])) return false;
  }
  uint8_t components[4];
  for (int i = 0; i < 4; ++i) {
    int32_t component = 0;
    if (!ValueToInt(cx, parts[i], component)) return false;
    components[i] = static_cast<uint8_t>(component);
  }
  out = RGBA{components[0], components[1], components[2], components[3]};
  return true;
}

bool TextToValue(JSContext* cx, const std::string& text, JS::MutableHandleValue out) {
  JSString* string = JS_NewStringCopyN(cx, text.data(), text.size());
  if (!string) return false;
  out.setString(string);
  return true;
}

bool CheckArgumentCount(JSContext* cx, const JS::CallArgs& args, const char* name,
                        unsigned minimum) {
  if (args.length() >= minimum) return true;
  ScriptContext::FromContext(cx)->RaiseError(std::string(name) + " called with less than " +
                                             std::to_string(minimum) + " parameters");
  args.rval().setNull();
  return false;
}

std::string Utf8ToText(const char* utf8) {
  const std::string bytes(utf8);
  std::u32string points;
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
