// Conversions between script values and the runtime's own types, shared by the
// library functions and the object methods.
//
// Text is 8-bit for most of the runtime: a string's characters 0 to 255 are
// its bytes one to one (Latin-1), and a character above 255 becomes its byte
// in Windows-1252 (U+20AC, the euro sign, is 0x80: the glyph fonts draw for
// it), else '?'. Text drawn in a font keeps its code points, so a font of
// more than 256 glyphs draws them all. Save files keep every string exactly:
// 8-bit text as its bytes, text with other characters as wide text.
//
// Every conversion that can run script code (valueOf, toString, getters)
// returns false when that code threw or the script was stopped; the native
// then returns false at once so the exception or the stop goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <js/Conversions.h>
#include <js/String.h>
#include <jsapi.h>

#include "platform/ConfigFile.h"
#include "platform/VideoDriverInterface.h"

namespace talvon {

// int: the value's number rounded to the nearest integer, halves upwards
// (floor(n + 0.5): 2.5 is 3, -2.5 is -2), as the engine the games were
// written for converted it; NaN, the infinities and numbers outside the
// 32-bit range give 0. False only when converting ran script code that threw.
bool ValueToInt(JSContext* cx, JS::HandleValue value, int32_t& out);

// text: the value's string form as 8-bit characters.
bool ValueToText(JSContext* cx, JS::HandleValue value, std::string& out);
bool StringToText(JSContext* cx, JSString* string, std::string& out);

// The value's string form as code points (a lone surrogate is U+FFFD).
bool ValueToCodePoints(JSContext* cx, JS::HandleValue value, std::u32string& out);

// The value's string form (ECMAScript ToString), for the caller to root;
// null when converting threw.
inline JSString* ValueToString(JSContext* cx, JS::HandleValue value) {
  return value.isString() ? value.toString() : JS::ToString(cx, value);
}

// Hands the string's characters to read(text) where the engine keeps them,
// never copied: a std::string_view of Latin-1 (each byte one character, 0 to
// 255, as 8-bit text) or a std::u16string_view of UTF-16. A string the
// engine holds in pieces is joined first, once. The characters may move in a
// collection, so read must not call the engine. False when out of memory.
template <typename Read>
bool ReadStringChars(JSContext* cx, JSString* string, Read&& read) {
  JSLinearString* linear = JS_EnsureLinearString(cx, string);
  if (!linear) return false;
  JS::AutoCheckCannotGC nogc;
  const size_t length = JS::GetLinearStringLength(linear);
  if (JS::LinearStringHasLatin1Chars(linear)) {
    read(std::string_view(reinterpret_cast<const char*>(JS::GetLatin1LinearStringChars(nogc, linear)), length));
  } else {
    read(std::u16string_view(JS::GetTwoByteLinearStringChars(nogc, linear), length));
  }
  return true;
}

// Text of a save file: the value's string form as its bytes when every
// character is at most 255, else as wide text (ConfigText), lone surrogates
// included; and back, so every string reads back as it was. Bytes of wide
// text that are not UTF-8 (a hostile file) read as U+FFFD each.
bool ValueToSaveText(JSContext* cx, JS::HandleValue value, ConfigText& out);
bool SaveTextToValue(JSContext* cx, const std::string& bytes, bool wide, JS::MutableHandleValue out);

// Whether a script file is UTF-8: it starts with the UTF-8 byte-order mark,
// or is valid UTF-8 holding at least one character beyond ASCII. Any other
// file is 8-bit text, so scripts written for 8-bit text read as before.
bool IsUtf8Source(const std::string& bytes);

// colour: an object's red, green, blue and alpha, each as int modulo 256;
// (0, 0, 0, 0) for anything that is not an object.
bool ValueToRGBA(JSContext* cx, JS::HandleValue value, RGBA& out);

// bool: ECMAScript ToBoolean (never runs script code).
inline bool ValueToBool(JS::HandleValue value) { return JS::ToBoolean(value); }

// An integer result as the script sees it: 31 bits, signed, so values from
// 2^30 upward wrap to negative.
inline JS::Value Int31Value(int32_t value) {
  return JS::Int32Value(static_cast<int32_t>(static_cast<uint32_t>(value) << 1) >> 1);
}

// A new script string holding the 8-bit text.
bool TextToValue(JSContext* cx, const std::string& text, JS::MutableHandleValue out);

// The frames of a saved stack (an exception's, a promise's), one per line,
// "function@file:line:column"; empty for none.
std::string StackText(JSContext* cx, JS::HandleObject stack);

// 8-bit text from engine messages and source lines, by the same rule.
std::string Utf8ToText(const char* utf8);
std::string Utf16ToText(const char16_t* chars, size_t length);

}  // namespace talvon
