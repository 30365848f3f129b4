#include "script/web/WebLibrary.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "engine/EngineInterface.h"
#include "script/FunctionLibrary.h"
#include "script/web/WebScript.h"

namespace talvon {

using namespace library;

namespace {

// One argument as the adapter writes it, converted by its kind (the layout
// script-adapter.js writes): a number (an int, a number, a boolean as 0 or
// 1, a colour as red | green << 8 | blue << 16 | alpha << 24), flags, and
// bytes in the text buffer (8-bit text; a save text, UTF-8 when wide; the
// characters of a kChars argument, UTF-16 when wide).
struct WebArgument {
  double number;
  int32_t flags;
  int32_t size;
  const uint8_t* bytes;
  int32_t unused;
};
static_assert(sizeof(WebArgument) == 24, "the adapter writes arguments 24 bytes apart");

constexpr int32_t kNull = 1;  // a kTextOrNull argument that is null
constexpr int32_t kWide = 2;
constexpr int kSaveTypeShift = 8;

// The result as the adapter reads it.
struct WebText {
  const char* bytes;
  int32_t size;
};
struct WebResult {
  int32_t kind;  // Call::Result
  int32_t wide;  // a kSaveText result's
  double number;
  WebText text;
  int32_t count;  // of a kTexts result, at texts
  const WebText* texts;
  void* object;
  int32_t type;  // Receiver
  double bytes;
};

// How a call ends, as the adapter reads it.
enum class Ending : int { kContinue = 0, kStop = 1, kOutOfMemory = 2 };

WebArgument arguments[kMaxArguments];
std::vector<uint8_t> text_buffer;
// The result, its texts kept here until the next call: the call that made
// them is gone by the time the adapter reads them.
WebResult result;
std::string result_text;
std::vector<std::string> result_list;
std::vector<WebText> result_texts;

// Every entry, numbered as the adapter numbers them: the functions, then
// each object type's methods, then the methods of the objects on the
// global.
std::vector<const LibraryFunction*> entries;

// Where an entry belongs, as the adapter reads it: a global function, an
// object type's method (its receiver) or a global object's (kGlobalObjectBase
// and its index).
constexpr int kGlobalFunction = 0;
constexpr int kGlobalObjectBase = 100;

// clang-format off
EM_JS(void, talvon_library_entry, (const char* name, int holder, const uint8_t* kinds, int count, int required,
                                   int arity, int constructible, int raw), {
  Module.talvon.scripts.defineEntry({name : UTF8ToString(name), holder, kinds : Array.from(HEAPU8.subarray(kinds,
      kinds + count)), required, arity, constructible : constructible !== 0, raw : raw !== 0});
});
EM_JS(void, talvon_library_object, (const char* name, int holder, int enumerable), {
  Module.talvon.scripts.defineObject({name : UTF8ToString(name), holder, enumerable : enumerable !== 0});
});
EM_JS(void, talvon_library_constant, (const char* name, int value), {
  Module.talvon.scripts.defineConstant(UTF8ToString(name), value);
});
// clang-format on

void DefineEntry(const LibraryFunction& function, int holder) {
  entries.push_back(&function);
  talvon_library_entry(function.name, holder, reinterpret_cast<const uint8_t*>(function.kinds.data()), function.count,
                       function.required, function.arity, function.constructible, function.raw != nullptr);
}

template <typename Table>
void DefineEntries(const Table& table, int holder) {
  for (const LibraryFunction& function : table) DefineEntry(function, holder);
}

std::string BytesOf(const WebArgument& argument) {
  return std::string(reinterpret_cast<const char*>(argument.bytes), static_cast<size_t>(argument.size));
}

// Argument i of the block into the call, by its kind.
void Convert(const WebArgument& argument, unsigned i, Call& call) {
  switch (call.Function().kinds[i]) {
    case Kind::kInt:
      call.SetInt(i, static_cast<int32_t>(argument.number));
      return;
    case Kind::kNumber:
      call.SetNumber(i, argument.number);
      return;
    case Kind::kTextOrNull:
      if (argument.flags & kNull) {
        call.SetNull(i);
        return;
      }
      [[fallthrough]];
    case Kind::kText:
      call.TextSlot(i).bytes = BytesOf(argument);
      return;
    case Kind::kColor: {
      const uint32_t packed = static_cast<uint32_t>(argument.number);
      call.SetColor(i, RGBA{static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
                            static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 24)});
      return;
    }
    case Kind::kBool:
    case Kind::kBoolOrTrue:
      call.SetBool(i, argument.number != 0);
      return;
    case Kind::kSaveValue: {
      const SaveType type = static_cast<SaveType>(argument.flags >> kSaveTypeShift);
      call.SetType(i, type);
      if (type == SaveType::kInteger) call.SetInt(i, static_cast<int32_t>(argument.number));
      if (type == SaveType::kBoolean) call.SetBool(i, argument.number != 0);
      if (type == SaveType::kNumber) call.SetNumber(i, argument.number);
      if (type != SaveType::kText) return;
      [[fallthrough]];
    }
    case Kind::kSaveText: {
      ConfigText& text = call.TextSlot(i);
      text.bytes = BytesOf(argument);
      text.wide = (argument.flags & kWide) != 0;
      return;
    }
    case Kind::kChars:  // read by RunBody
    case Kind::kValue:  // read by the raw body
      return;
  }
}

WebText TextOf(const std::string& text) { return WebText{text.data(), static_cast<int32_t>(text.size())}; }

void StoreResult(Call& call) {
  result = WebResult{};
  result.kind = static_cast<int32_t>(call.ResultKind());
  switch (call.ResultKind()) {
    case Call::Result::kInt31:
    case Call::Result::kInt32:
      result.number = call.ResultInt();
      return;
    case Call::Result::kBool:
      result.number = call.ResultBool();
      return;
    case Call::Result::kNumber:
      result.number = call.ResultNumber();
      return;
    case Call::Result::kText:
    case Call::Result::kSaveText:
      result_text = call.ResultText().bytes;
      result.text = TextOf(result_text);
      result.wide = call.ResultText().wide;
      return;
    case Call::Result::kTexts:
      result_list = call.ResultTexts();
      result_texts.clear();
      for (const std::string& text : result_list) result_texts.push_back(TextOf(text));
      result.count = static_cast<int32_t>(result_texts.size());
      result.texts = result_texts.data();
      return;
    case Call::Result::kObject:
      result.object = call.ResultObject();
      result.type = static_cast<int32_t>(call.ResultType());
      result.bytes = static_cast<double>(call.ResultBytes());
      return;
    case Call::Result::kUndefined:
    case Call::Result::kNull:
      return;
  }
}

// The body, over its own copy of the characters of the kChars argument
// where it has one (the text buffer is the next call's once this one calls
// back into a script).
void RunBody(Call& call) {
  const LibraryFunction& function = call.Function();
  if (function.chars_at < 0) {
    function.body(call);
    return;
  }
  const WebArgument& argument = arguments[function.chars_at];
  TextChars chars;
  std::u16string wide;
  std::string latin1;
  if (argument.flags & kWide) {
    wide.assign(reinterpret_cast<const char16_t*>(argument.bytes), static_cast<size_t>(argument.size));
    chars.utf16 = wide;
    chars.wide = true;
  } else {
    latin1 = BytesOf(argument);
    chars.latin1 = latin1;
  }
  call.SetChars(chars);
  function.body(call);
}

Ending EndingOf(const Call& call, const WebScript& script) {
  switch (call.HowItEnds()) {
    case Call::Ending::kUnlessError:
      return script.HasError() ? Ending::kStop : Ending::kContinue;
    case Call::Ending::kStop:
      return Ending::kStop;
    case Call::Ending::kOutOfMemory:
      return Ending::kOutOfMemory;
    case Call::Ending::kContinue:
      return Ending::kContinue;
  }
  return Ending::kContinue;
}

}  // namespace

void DefineWebLibrary() {
  DefineEntries(kLibraryFunctions, kGlobalFunction);
  DefineEntries(kAddedFunctions, kGlobalFunction);
  DefineEntries(kWebFunctions, kGlobalFunction);
  for (const LibraryObject& type : kObjectTypes) {
    const int holder = static_cast<int>(type.receiver);
    talvon_library_object(type.name, holder, type.enumerable);
    DefineEntries(type, holder);
  }
  for (size_t i = 0; i < kGlobalObjects.size(); ++i) {
    const int holder = kGlobalObjectBase + static_cast<int>(i);
    talvon_library_object(kGlobalObjects[i].name, holder, kGlobalObjects[i].enumerable);
    DefineEntries(kGlobalObjects[i], holder);
  }
  for (const AddedConstant& constant : kAddedConstants) talvon_library_constant(constant.name, constant.value);
}

}  // namespace talvon

using talvon::WebScript;

// What the adapter calls to serve the table.
extern "C" {

EMSCRIPTEN_KEEPALIVE talvon::WebArgument* talvon_library_arguments() { return talvon::arguments; }

EMSCRIPTEN_KEEPALIVE uint8_t* talvon_library_text(int size) {
  if (talvon::text_buffer.size() < static_cast<size_t>(size)) talvon::text_buffer.resize(static_cast<size_t>(size));
  return talvon::text_buffer.data();
}

EMSCRIPTEN_KEEPALIVE const talvon::WebResult* talvon_library_result() { return &talvon::result; }

// The entry called with fewer arguments than it requires: the script stops
// with the entry's message, at the stack the adapter gives.
EMSCRIPTEN_KEEPALIVE void talvon_library_refuse(int script_id, int entry, const char* stack, int stack_size) {
  if (WebScript* script = WebScript::FromId(script_id)) {
    script->RaiseError(talvon::library::ArgumentCountMessage(*talvon::entries[entry]),
                       std::string(stack, static_cast<size_t>(stack_size)));
  }
}

// Runs the entry over the arguments in the block, on the data of the object
// a method is called on (which the adapter has found of the method's type;
// null when it is called on anything else, and then the method does
// nothing); how the script goes on (Ending), the result in the result block.
EMSCRIPTEN_KEEPALIVE int talvon_library_call(int script_id, int entry, void* receiver, int argc) {
  using namespace talvon;
  WebScript* script = WebScript::FromId(script_id);
  if (!script) return static_cast<int>(Ending::kStop);
  const LibraryFunction& function = *entries[entry];
  WebScript::LibraryCaller caller(*script);
  Call call(function, caller);
  for (unsigned i = 0; i < function.count; ++i) Convert(arguments[i], i, call);
  if (function.receiver != Receiver::kNone && !receiver) {
    StoreResult(call);
    return static_cast<int>(script->HasError() ? Ending::kStop : Ending::kContinue);
  }
  call.SetReceiver(receiver);
  if (function.raw) {
    RawCall raw{call, *script, argc};
    const bool goes_on = function.raw(raw);
    StoreResult(call);
    return static_cast<int>(goes_on ? Ending::kContinue : Ending::kStop);
  }
  RunBody(call);
  StoreResult(call);
  return static_cast<int>(EndingOf(call, *script));
}

// An object of the type collected, or left when its script went; `host` is
// the ObjectHost its script was made on, as the adapter was told at its
// opening.
EMSCRIPTEN_KEEPALIVE void talvon_library_release(int type, void* data, const talvon::library::ObjectHost* host) {
  talvon::library::TypeOf(static_cast<talvon::library::Receiver>(type)).release(data, *host);
}

}  // extern "C"
