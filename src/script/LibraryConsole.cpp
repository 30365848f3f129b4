// console.log, info, warn, error and debug: one line on standard error per
// call, the values separated by spaces as the shell's print writes them,
// objects as JSON where JSON.stringify takes them.
#include <cstdio>

#include <js/CharacterEncoding.h>
#include <js/Conversions.h>
#include <js/JSON.h>
#include <js/PropertyAndElement.h>
#include <js/Symbol.h>

#include "platform/host/Terminal.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

bool AppendUtf8(JSContext* cx, JS::HandleString string, std::string& out) {
  JS::UniqueChars utf8 = JS_EncodeStringToUTF8(cx, string);
  if (!utf8) return false;
  out += utf8.get();
  return true;
}

bool AppendJsonChunk(const char16_t* chars, uint32_t length, void* data) {
  auto& json = *static_cast<std::u16string*>(data);
  json.append(chars, length);
  return true;
}

// The object as JSON; false with json empty where JSON.stringify gives
// nothing (a function) or throws (a cycle), unless the script was stopped.
bool ObjectAsJson(JSContext* cx, JS::HandleValue value, std::u16string& json, bool& stopped) {
  JS::RootedValue input(cx, value);
  if (JS_Stringify(cx, &input, nullptr, JS::NullHandleValue, AppendJsonChunk, &json)) return !json.empty();
  stopped = !JS_IsExceptionPending(cx);
  JS_ClearPendingException(cx);
  json.clear();
  return false;
}

// A string as it is, a symbol as Symbol(description), an object (not an
// error or a function) as JSON where it can be, anything else by ToString.
bool AppendValue(JSContext* cx, JS::HandleValue value, std::string& out) {
  JS::RootedString text(cx);
  if (value.isSymbol()) {
    JS::RootedSymbol symbol(cx, value.toSymbol());
    JS::RootedString description(cx, JS::GetSymbolDescription(symbol));
    out += "Symbol(";
    if (description && !AppendUtf8(cx, description, out)) return false;
    out += ")";
    return true;
  }
  if (value.isObject() && !JS::IsCallable(&value.toObject()) && JS_GetErrorType(value).isNothing()) {
    std::u16string json;
    bool stopped = false;
    if (ObjectAsJson(cx, value, json, stopped)) {
      text = JS_NewUCStringCopyN(cx, json.data(), json.size());
      return text && AppendUtf8(cx, text, out);
    }
    if (stopped) return false;
  }
  text = value.isString() ? value.toString() : JS::ToString(cx, value);
  return text && AppendUtf8(cx, text, out);
}

// Line breaks inside the values are written out, so a call stays one line.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

bool ConsoleWrite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  std::string line;
  for (unsigned i = 0; i < args.length(); ++i) {
    if (i > 0) line += ' ';
    if (!AppendValue(cx, args[i], line)) return false;
  }
  host::PrintForTerminal(stderr, OneLine(line) + "\n");
  return Finish(args, script);
}

const JSFunctionSpec kConsoleMethods[] = {
    JS_FN("log", ConsoleWrite, 0, 0),   JS_FN("info", ConsoleWrite, 0, 0),  JS_FN("warn", ConsoleWrite, 0, 0),
    JS_FN("error", ConsoleWrite, 0, 0), JS_FN("debug", ConsoleWrite, 0, 0), JS_FS_END};

}  // namespace

bool DefineConsole(JSContext* cx, JS::HandleObject global) {
  JS::RootedObject console(cx, JS_NewPlainObject(cx));
  return console && JS_DefineFunctions(cx, console, kConsoleMethods) &&
         JS_DefineProperty(cx, global, "console", console, 0);
}

}  // namespace talvon::library
