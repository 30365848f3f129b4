// console.log, info, warn, error and debug: one line on standard error per
// call, the values separated by spaces as the shell's print writes them,
// objects as JSON where JSON.stringify takes them. A line holds the first
// 64 KiB of that and counts the characters it leaves out, so a gigabyte of
// text is never copied.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <js/CharacterEncoding.h>
#include <js/Conversions.h>
#include <js/JSON.h>
#include <js/String.h>
#include <js/Symbol.h>

#include "platform/host/Terminal.h"
#include "script/Library.h"
#include "script/LibraryAdapter.h"

namespace talvon::library {

namespace {

constexpr size_t kMaxLineBytes = 64 * 1024;

// The line a call writes: UTF-8 up to kMaxLineBytes, then a count of the
// characters (as a string's length counts them) that did not fit. Once
// something is left out, all that follows is too.
class ConsoleLine {
 public:
  void Add(const char* ascii) {
    const size_t length = std::strlen(ascii);
    if (length <= Room()) {
      text_ += ascii;
    } else {
      left_out_ += length;
    }
  }

  // As much of the string as there is room for, encoded where it lies, a
  // string the engine holds in pieces too; false when out of memory.
  bool Add(JSContext* cx, JSString* string) {
    const size_t length = JS_GetStringLength(string);
    const size_t start = text_.size();
    text_.resize(start + std::min(Room(), 3 * length));  // three bytes at most a character
    const auto done =
        JS_EncodeStringToUTF8BufferPartial(cx, string, mozilla::Span<char>(text_.data() + start, text_.size() - start));
    if (!done) {
      text_.resize(start);
      JS_ReportOutOfMemory(cx);
      return false;
    }
    text_.resize(start + mozilla::Get<1>(*done));
    LeaveOut(length - mozilla::Get<0>(*done));
    return true;
  }

  void LeaveOut(size_t characters) { left_out_ += characters; }

  // The line as written: line breaks inside the values as "\n", so a call
  // stays one line, then what was left out.
  std::string Finish() const {
    std::string line;
    for (char c : text_) {
      if (c == '\n') {
        line += "\\n";
      } else {
        line += c;
      }
    }
    if (left_out_ > 0) line += " ... (" + std::to_string(left_out_) + " more characters)";
    return line + "\n";
  }

 private:
  size_t Room() const { return left_out_ > 0 ? 0 : kMaxLineBytes - text_.size(); }

  std::string text_;
  size_t left_out_ = 0;
};

// JSON as JSON.stringify writes it, the part a line can show kept and the
// rest counted.
struct Json {
  std::u16string kept;
  size_t more = 0;

  bool Empty() const { return kept.empty() && more == 0; }
};

bool AppendJsonChunk(const char16_t* chars, uint32_t length, void* data) {
  auto& json = *static_cast<Json*>(data);
  const size_t taken = std::min<size_t>(length, kMaxLineBytes - std::min(kMaxLineBytes, json.kept.size()));
  json.kept.append(chars, taken);
  json.more += length - taken;
  return true;
}

// The object as JSON; false with json empty where JSON.stringify gives
// nothing (a function) or throws (a cycle), unless the script was stopped.
bool ObjectAsJson(JSContext* cx, JS::HandleValue value, Json& json, bool& stopped) {
  JS::RootedValue input(cx, value);
  if (JS_Stringify(cx, &input, nullptr, JS::NullHandleValue, AppendJsonChunk, &json)) return !json.Empty();
  stopped = !JS_IsExceptionPending(cx);
  JS_ClearPendingException(cx);
  json = Json();
  return false;
}

// A string as it is, a symbol as Symbol(description), an object (not an
// error or a function) as JSON where it can be, anything else by ToString.
bool AppendValue(JSContext* cx, JS::HandleValue value, ConsoleLine& line) {
  JS::RootedString text(cx);
  if (value.isSymbol()) {
    JS::RootedSymbol symbol(cx, value.toSymbol());
    JS::RootedString description(cx, JS::GetSymbolDescription(symbol));
    line.Add("Symbol(");
    if (description && !line.Add(cx, description)) return false;
    line.Add(")");
    return true;
  }
  if (value.isObject() && !JS::IsCallable(&value.toObject()) && JS_GetErrorType(value).isNothing()) {
    Json json;
    bool stopped = false;
    if (ObjectAsJson(cx, value, json, stopped)) {
      text = JS_NewUCStringCopyN(cx, json.kept.data(), json.kept.size());
      if (!text || !line.Add(cx, text)) return false;
      line.LeaveOut(json.more);
      return true;
    }
    if (stopped) return false;
  }
  text = value.isString() ? value.toString() : JS::ToString(cx, value);
  return text && line.Add(cx, text);
}

}  // namespace

// Any number of values, each converted here as it is.
bool ScriptConsoleWrite(RawCall& raw) {
  ConsoleLine line;
  for (unsigned i = 0; i < raw.args.length(); ++i) {
    if (i > 0) line.Add(" ");
    if (!AppendValue(raw.cx, raw.args[i], line)) return false;
  }
  host::PrintForTerminal(stderr, line.Finish());
  return Finish(raw.args, raw.script);
}

}  // namespace talvon::library
