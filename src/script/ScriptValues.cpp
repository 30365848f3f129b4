#include "script/ScriptValues.h"

#include <cmath>

#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>

#include "script/ScriptContext.h"

namespace talvon {

namespace {

constexpr char kUnmappable = '?';

char ToByte(uint32_t codePoint) {
  return codePoint <= 0xFF ? static_cast<char>(codePoint) : kUnmappable;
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
  JSLinearString* linear = JS_EnsureLinearString(cx, string);
  if (!linear) return false;
  JS::AutoCheckCannotGC nogc;
  size_t length = 0;
  if (JS::StringHasLatin1Chars(string)) {
    const JS::Latin1Char* chars = JS_GetLatin1StringCharsAndLength(cx, nogc, string, &length);
    out.assign(reinterpret_cast<const char*>(chars), length);
  } else {
    const char16_t* chars = JS_GetTwoByteStringCharsAndLength(cx, nogc, string, &length);
    out = Utf16ToText(chars, length);
  }
  return true;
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

std::string Utf8ToText(const char* utf8) {
  std::string text;
  for (auto* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    uint32_t lead = *p++;
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    uint32_t codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) codePoint = codePoint << 6 | (*p++ & 0x3F);
    text += extra == 0 ? ToByte(codePoint) : kUnmappable;
  }
  return text;
}

std::string Utf16ToText(const char16_t* chars, size_t length) {
  std::string text(length, '\0');
  for (size_t i = 0; i < length; ++i) text[i] = ToByte(chars[i]);
  return text;
}

}  // namespace talvon
