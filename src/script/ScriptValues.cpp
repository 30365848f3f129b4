#include "script/ScriptValues.h"

#include <cmath>
#include <string_view>

#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/Stack.h>
#include <js/String.h>

#include "resources/CodePage.h"
#include "script/ScriptContext.h"

namespace talvon {

namespace {

constexpr char kUnmappable = '?';
constexpr char32_t kReplacement = 0xFFFD;

char ToByte(char32_t codePoint) {
  if (codePoint <= 0xFF) return static_cast<char>(codePoint);
  const int byte = UnicodeToCp1252(codePoint);
  return byte >= 0 ? static_cast<char>(byte) : kUnmappable;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The UTF-16 character at chars[i], moving i past it: a pair of surrogates
// joined, a lone one kept as it is.
char32_t NextUnit(const char16_t* chars, size_t length, size_t& i) {
  const char32_t c = chars[i++];
  if (IsHighSurrogate(c) && i < length && IsLowSurrogate(chars[i])) {
    return 0x10000 + ((c - 0xD800) << 10) + (chars[i++] - 0xDC00);
  }
  return c;
}

// UTF-16 as code points: pairs of surrogates joined, a lone one U+FFFD.
std::u32string CodePointsOf(const char16_t* chars, size_t length) {
  std::u32string points;
  points.reserve(length);
  for (size_t i = 0; i < length;) {
    const char32_t c = NextUnit(chars, length, i);
    points += IsSurrogate(c) ? kReplacement : c;
  }
  return points;
}

// The string's characters, handed to latin1(chars, length) or to
// two_byte(chars, length) as the engine stores them.
template <typename Latin1, typename TwoByte>
bool WithChars(JSContext* cx, JSString* string, Latin1 latin1, TwoByte two_byte) {
  JSLinearString* linear = JS_EnsureLinearString(cx, string);
  if (!linear) return false;
  JS::AutoCheckCannotGC nogc;
  size_t length = 0;
  if (JS::StringHasLatin1Chars(string)) {
    const JS::Latin1Char* chars = JS_GetLatin1StringCharsAndLength(cx, nogc, string, &length);
    latin1(chars, length);
  } else {
    const char16_t* chars = JS_GetTwoByteStringCharsAndLength(cx, nogc, string, &length);
    two_byte(chars, length);
  }
  return true;
}

bool StringToCodePoints(JSContext* cx, JSString* string, std::u32string& out) {
  return WithChars(
      cx, string, [&](const JS::Latin1Char* chars, size_t length) { out.assign(chars, chars + length); },
      [&](const char16_t* chars, size_t length) { out = CodePointsOf(chars, length); });
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The character of the UTF-8 sequence at bytes[i], moving i past it; a
// surrogate's three bytes read as that surrogate (wide save text holds lone
// ones so). kInvalid, past one byte, for anything else: an overlong form, a
// code point past U+10FFFF, a cut or broken sequence.
char32_t NextChar(std::string_view bytes, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(bytes[i++]);
  int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
            : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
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

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  static constexpr unsigned char kLead[4] = {0, 0xC0, 0xE0, 0xF0};
  const int extra = static_cast<int>(Utf8Length(c)) - 1;
  out += static_cast<char>(kLead[extra] | (c >> (6 * extra)));
  for (int shift = 6 * (extra - 1); shift >= 0; shift -= 6) out += static_cast<char>(0x80 | ((c >> shift) & 0x3F));
}

// Wide text of two-byte characters: UTF-8, a lone surrogate as its own
// three bytes; its length is counted first, so the text is made once.
std::string WideText(const char16_t* chars, size_t length) {
  size_t bytes = 0;
  for (size_t i = 0; i < length;) bytes += Utf8Length(NextUnit(chars, length, i));
  std::string text;
  text.reserve(bytes);
  for (size_t i = 0; i < length;) AppendUtf8(NextUnit(chars, length, i), text);
  return text;
}

// Two-byte characters into out as their bytes, if all are at most 255;
// false, out untouched, otherwise.
bool NarrowText(const char16_t* chars, size_t length, std::string& out) {
  for (size_t i = 0; i < length; ++i)
    if (chars[i] > 0xFF) return false;
  out.assign(chars, chars + length);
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
      chars[at++] = static_cast<char16_t>(kReplacement);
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
  if (rounded >= -2147483648.0 && rounded <= 2147483647.0) out = static_cast<int32_t>(rounded);
  return true;
}

bool StringToText(JSContext* cx, JSString* string, std::string& out) {
  return WithChars(
      cx, string,
      [&](const JS::Latin1Char* chars, size_t length) { out.assign(reinterpret_cast<const char*>(chars), length); },
      [&](const char16_t* chars, size_t length) { out = Utf16ToText(chars, length); });
}

bool ValueToCodePoints(JSContext* cx, JS::HandleValue value, std::u32string& out) {
  out.clear();
  JS::RootedString string(cx, value.isString() ? value.toString() : JS::ToString(cx, value));
  return string && StringToCodePoints(cx, string, out);
}

bool ValueToSaveText(JSContext* cx, JS::HandleValue value, ConfigText& out) {
  JS::RootedString string(cx, value.isString() ? value.toString() : JS::ToString(cx, value));
  return string && WithChars(
                       cx, string,
                       [&](const JS::Latin1Char* chars, size_t length) {
                         out.bytes.assign(reinterpret_cast<const char*>(chars), length);
                         out.wide = false;
                       },
                       [&](const char16_t* chars, size_t length) {
                         out.wide = !NarrowText(chars, length, out.bytes);
                         if (out.wide) out.bytes = WideText(chars, length);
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
    if (static_cast<unsigned char>(c) >= 0x80) return DecodeUtf8(bytes, nullptr);
  }
  return false;
}

bool ValueToText(JSContext* cx, JS::HandleValue value, std::string& out) {
  out.clear();
  // Rooted: a string that ToString made is held by nothing else while
  // StringToText flattens it.
  JS::RootedString string(cx, value.isString() ? value.toString() : JS::ToString(cx, value));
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
  if (!DecodeUtf8(bytes, &points)) return bytes;
  std::string text;
  for (const char32_t c : points) text += ToByte(c);
  return text;
}

std::string Utf16ToText(const char16_t* chars, size_t length) {
  std::string text;
  for (const char32_t c : CodePointsOf(chars, length)) text += ToByte(c);
  return text;
}

}  // namespace talvon
