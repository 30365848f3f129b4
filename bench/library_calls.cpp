// What the library's table costs on a call: each pair is one body served
// twice in the same script, through a table entry (its adapter's check,
// conversions and result) and through a plain JSNative that does the same
// by hand, called 1,000,000 times from a script loop. Interleaved rounds,
// best of each; prints the time per call of both, what the table adds, and
// their ratio.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include "script/LibraryAdapter.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "script/ScriptValues.h"
#include "support/ScriptLoop.h"
#include "support/Table.h"
#include "support/Timing.h"

namespace talvon {
namespace {

using library::Call;
using library::Kind;
using library::LibraryFunction;

constexpr int kCalls = 1000000;

// The argument check a native makes by hand: with fewer arguments the
// script stops with the library's message.
bool CheckCount(JSContext* cx, const JS::CallArgs& args, const char* name, unsigned minimum) {
  if (args.length() >= minimum) return true;
  ScriptContext::FromContext(cx)->RaiseError(std::string(name) + " called with less than " + std::to_string(minimum) +
                                             " parameters");
  args.rval().setNull();
  return false;
}

// No argument: the calling script's frame rate.
void RateBody(Call& call) { call.ReturnInt(call.Pacing().frames.Rate()); }
bool RateNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext* script = ScriptContext::FromContext(cx);
  args.rval().set(Int31Value(script->Pacing().frames.Rate()));
  return !script->HasError();
}

// One int: it plus the frame rate.
void OneIntBody(Call& call) { call.ReturnInt(call.Int(0) + call.Pacing().frames.Rate()); }
bool OneIntNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckCount(cx, args, "OneInt", 1)) return false;
  int32_t value = 0;
  if (!ValueToInt(cx, args[0], value)) return false;
  ScriptContext* script = ScriptContext::FromContext(cx);
  args.rval().set(Int31Value(value + script->Pacing().frames.Rate()));
  return !script->HasError();
}

// Three ints, as GetTile takes: their sum.
void ThreeIntsBody(Call& call) { call.ReturnInt(call.Int(0) + call.Int(1) + call.Int(2)); }
bool ThreeIntsNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckCount(cx, args, "ThreeInts", 3)) return false;
  int32_t ints[3];
  for (unsigned i = 0; i < 3; ++i) {
    if (!ValueToInt(cx, args[i], ints[i])) return false;
  }
  args.rval().set(Int31Value(ints[0] + ints[1] + ints[2]));
  return !ScriptContext::FromContext(cx)->HasError();
}

// One text, as a person's name: whether it is empty.
void TextBody(Call& call) { call.ReturnBool(call.Text(0).empty()); }
bool TextNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckCount(cx, args, "Text", 1)) return false;
  std::string text;
  if (!ValueToText(cx, args[0], text)) return false;
  args.rval().setBoolean(text.empty());
  return !ScriptContext::FromContext(cx)->HasError();
}

struct Pair {
  const char* what;
  LibraryFunction entry;
  JSNative native;
  unsigned arity;
  const char* arguments;  // as the loop passes them
};

const Pair kPairs[] = {
    {"no argument", library::Function("TableRate", RateBody), RateNative, 0, ""},
    {"one int", library::Function("TableOneInt", OneIntBody, Kind::kInt), OneIntNative, 1, "i"},
    {"three ints", library::Function("TableThreeInts", ThreeIntsBody, Kind::kInt, Kind::kInt, Kind::kInt),
     ThreeIntsNative, 3, "i, 1, 0"},
    {"one text", library::Function("TableText", TextBody, Kind::kText), TextNative, 1, "'hero'"},
};

// function table0() { for (...) s += TableRate(); } and native0 beside it.
std::string LoopSource(unsigned n, const Pair& pair) {
  std::string source;
  for (const char* kind : {"table", "native"}) {
    const std::string callee = std::string(kind) == "table" ? pair.entry.name : "Native" + std::to_string(n);
    source += "function " + std::string(kind) + std::to_string(n) + "() { var s = 0;" + " for (var i = 0; i < " +
              std::to_string(kCalls) + "; i++) s += " + callee + "(" + pair.arguments + "); return s; }\n";
  }
  return source;
}

bool DefinePairs(JSContext* cx, ScriptContext& script) {
  JSAutoRealm realm(cx, script.Global());
  JS::RootedObject global(cx, script.Global());
  for (unsigned n = 0; n < std::size(kPairs); ++n) {
    const std::string name = "Native" + std::to_string(n);
    if (!DefineLibraryFunction(cx, global, kPairs[n].entry) ||
        !JS_DefineFunction(cx, global, name.c_str(), kPairs[n].native, kPairs[n].arity, 0)) {
      return false;
    }
  }
  return true;
}

void Run(ScriptContext& script, const std::string& function) {
  if (!script.CallFunction(function) || script.HasError()) {
    std::fprintf(stderr, "%s: the script failed\n", function.c_str());
    std::exit(1);
  }
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::ScriptStage stage;
  std::string source;
  for (unsigned n = 0; n < std::size(kPairs); ++n) source += LoopSource(n, kPairs[n]);
  ScriptContextPtr script = stage.Load("library-calls", source);
  if (!DefinePairs(stage.Context(), *script)) {
    std::fprintf(stderr, "cannot define the functions\n");
    return 1;
  }
  std::printf("%d calls from a script loop, through the table and through a plain JSNative:\n", kCalls);
  for (unsigned n = 0; n < std::size(kPairs); ++n) {
    const std::string id = std::to_string(n);
    const std::vector<double> seconds = bench::SecondsPerCall(
        {[&] { Run(*script, "table" + id); }, [&] { Run(*script, "native" + id); }}, bench::Rounds{0.05, 9});
    const double table = seconds[0] / kCalls * 1e9;
    const double native = seconds[1] / kCalls * 1e9;
    std::printf("%-12s table %6.2f ns | JSNative %6.2f ns | %+5.2f ns, %4.2fx\n", kPairs[n].what, table, native,
                table - native, table / native);
    bench::TableRow(std::string("library call, ") + kPairs[n].what, bench::Figure(table, "ns"),
                    "a JSNative's " + bench::Figure(native, "ns"), table / native);
  }
  return 0;
}
