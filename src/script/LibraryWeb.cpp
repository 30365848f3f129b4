// The small APIs of the web that libraries written for browsers look for:
// atob and btoa, structuredClone (performance.now() on the game's clock is
// in LibraryClock.cpp), TextEncoder and TextDecoder (UTF-8, the only encoding they know), and self
// naming the global object, as a UMD wrapper looks for one.
#include <cstring>
#include <string>

#include <js/ArrayBuffer.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <js/StructuredClone.h>
#include <js/experimental/TypedData.h>
#include <mozilla/Span.h>
#include <mozilla/Utf8.h>

#include "script/Library.h"
#include "script/LibraryAdapter.h"

namespace talvon::library {

namespace {

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two classes, made around the natives that do their work, which they
// take as arguments so that no script sees them.
constexpr char kTextCodingSource[] = R"JS((function (encode, decode) {
  "use strict";
  const labels = ["utf-8", "utf8", "unicode-1-1-utf-8"];
  class TextEncoder {
    get encoding() { return "utf-8"; }
    encode(input = "") { return encode(String(input)); }
  }
  class TextDecoder {
    #fatal; #ignoreBOM;
    constructor(label = "utf-8", options = undefined) {
      if (!labels.includes(String(label).trim().toLowerCase())) {
        throw new RangeError("TextDecoder: the encoding '" + label + "' is not supported (only UTF-8 is)");
      }
      this.#fatal = Boolean(options && options.fatal);
      this.#ignoreBOM = Boolean(options && options.ignoreBOM);
    }
    get encoding() { return "utf-8"; }
    get fatal() { return this.#fatal; }
    get ignoreBOM() { return this.#ignoreBOM; }
    decode(input = undefined) { return input === undefined ? "" : decode(input, this.#fatal, this.#ignoreBOM); }
  }
  for (const made of [TextEncoder, TextDecoder]) {
    Object.defineProperty(globalThis, made.name, { value: made, writable: true, configurable: true });
  }
}))JS";

// The bytes of an ArrayBuffer or a view of one, copied.
bool BytesOf(JSContext* cx, JS::HandleValue value, std::string& bytes) {
  if (value.isObject()) {
    size_t length = 0;
    uint8_t* data = nullptr;
    bool shared = false;
    JS::AutoCheckCannotGC nogc;
    if (JS::GetObjectAsArrayBuffer(&value.toObject(), &length, &data) ||
        JS_GetObjectAsArrayBufferView(&value.toObject(), &length, &shared, &data)) {
      bytes.assign(reinterpret_cast<const char*>(data), length);
      return true;
    }
  }
  return ThrowTypeError(cx, "TextDecoder.decode: the argument must be an ArrayBuffer or a view of one");
}

// (string) → its UTF-8 bytes in a new Uint8Array; a lone surrogate is U+FFFD.
bool EncodeUtf8(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedString string(cx, JS::ToString(cx, args.get(0)));
  JSLinearString* linear = string ? JS_EnsureLinearString(cx, string) : nullptr;
  if (!linear) return false;
  const size_t length = JS::GetDeflatedUTF8StringLength(linear);
  JS::RootedObject array(cx, JS_NewUint8Array(cx, length));
  if (!array || !(linear = JS_EnsureLinearString(cx, string))) return false;
  {
    JS::AutoCheckCannotGC nogc;
    bool shared = false;
    uint8_t* data = JS_GetUint8ArrayData(array, &shared, nogc);
    JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(reinterpret_cast<char*>(data), length));
  }
  args.rval().setObject(*array);
  return true;
}

// (bytes, fatal, ignoreBOM) → the text; malformed UTF-8 is U+FFFD, or a
// TypeError when fatal.
bool DecodeUtf8(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string bytes;
  if (!BytesOf(cx, args.get(0), bytes)) return false;
  const size_t skip = !JS::ToBoolean(args.get(2)) && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const mozilla::Span<const char> text(bytes.data() + skip, bytes.size() - skip);
  if (JS::ToBoolean(args.get(1)) && !mozilla::IsUtf8(text)) {
    return ThrowTypeError(cx, "TextDecoder.decode: the data is not valid UTF-8");
  }
  size_t length = 0;
  JS::UniqueTwoByteChars chars(
      JS::LossyUTF8CharsToNewTwoByteCharsZ(cx, JS::UTF8Chars(text.data(), text.size()), &length, js::MallocArena)
          .get());
  if (!chars) return false;
  JSString* string = JS_NewUCString(cx, std::move(chars), length);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

bool DefineTextCoding(JSContext* cx) {
  JS::CompileOptions options(cx);
  options.setFileAndLine("", 0);
  JS::SourceText<mozilla::Utf8Unit> source;
  JS::RootedValue make(cx), ignored(cx);
  if (!source.init(cx, kTextCodingSource, std::strlen(kTextCodingSource), JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, options, source, &make)) {
    return false;
  }
  JSFunction* encode = JS_NewFunction(cx, EncodeUtf8, 1, 0, "encode");
  JSFunction* decode = encode ? JS_NewFunction(cx, DecodeUtf8, 3, 0, "decode") : nullptr;
  if (!decode) return false;
  JS::RootedValueArray<2> natives(cx);
  natives[0].setObject(*JS_GetFunctionObject(encode));
  natives[1].setObject(*JS_GetFunctionObject(decode));
  return JS_CallFunctionValue(cx, nullptr, make, natives, &ignored);
}

// The text's code points when each is at most U+00FF.
bool Latin1Argument(const RawCall& raw, std::u32string& text) {
  JSContext* cx = raw.cx;
  const char* name = raw.call.Name();
  if (!ValueToCodePoints(cx, raw.args.get(0), text)) return false;
  for (const char32_t c : text) {
    if (c > 0xFF) {
      JS_ReportErrorASCII(cx, "%s: the string holds a character beyond U+00FF", name);
      return false;
    }
  }
  return true;
}

// Base64 digits, whitespace dropped and the padding checked, as a list of
// 6-bit values; false when the text is no base64.
bool Base64Values(const std::u32string& text, std::string& values) {
  for (const char32_t c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') continue;
    values += static_cast<char>(c <= 0xFF ? c : 0);
  }
  if (values.size() % 4 == 0 && !values.empty() && values.back() == '=') {
    values.pop_back();
    if (values.back() == '=') values.pop_back();
  }
  if (values.size() % 4 == 1) return false;
  for (char& c : values) {
    const char* digit = c ? std::strchr(kBase64Digits, c) : nullptr;
    if (!digit) return false;
    c = static_cast<char>(digit - kBase64Digits);
  }
  return true;
}

}  // namespace

bool ScriptAtob(RawCall& raw) {
  JSContext* cx = raw.cx;
  std::u32string text;
  std::string values, bytes;
  if (!Latin1Argument(raw, text)) return false;
  if (!Base64Values(text, values)) {
    JS_ReportErrorASCII(cx, "%s: the string is not valid base64", raw.call.Name());
    return false;
  }
  unsigned bits = 0, count = 0;
  for (const char value : values) {
    bits = (bits << 6) | static_cast<unsigned char>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return TextToValue(cx, bytes, raw.args.rval());
}

bool ScriptBtoa(RawCall& raw) {
  std::u32string text;
  if (!Latin1Argument(raw, text)) return false;
  std::string digits;
  for (size_t i = 0; i < text.size(); i += 3) {
    const size_t left = text.size() - i;
    const uint32_t group = text[i] << 16 | (left > 1 ? text[i + 1] << 8 : 0) | (left > 2 ? text[i + 2] : 0);
    for (size_t d = 0; d < 4; ++d) {
      digits += d <= left ? kBase64Digits[(group >> (18 - 6 * d)) & 63] : '=';
    }
  }
  return TextToValue(raw.cx, digits, raw.args.rval());
}

// SpiderMonkey's own structured clone: what it can't clone (a function, a
// symbol) throws its DataCloneError.
bool ScriptStructuredClone(RawCall& raw) {
  return JS_StructuredClone(raw.cx, raw.args.get(0), raw.args.rval(), nullptr, nullptr);
}

// self is writable and configurable, as a game's own declaration of it
// needs it to be.
bool DefineWebObjects(JSContext* cx, JS::HandleObject global) {
  return JS_DefineProperty(cx, global, "self", global, 0) && DefineTextCoding(cx);
}

}  // namespace talvon::library
