// Costs of the script host's hot paths: a call from a script into a native
// shaped like a library function and into real library functions (one of
// three int arguments and an integer result, one of a text argument), a call
// from C++ into a script function, and loading an empty script (a new global
// with the library, Color and the constants).
#include <benchmark/benchmark.h>

#include <string>

#include <js/CompilationAndEvaluation.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <jsapi.h>
#include <mozilla/Utf8.h>

#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "script/ScriptValues.h"
#include "support/BenchPlatform.h"
#include "support/ScriptLoop.h"

namespace talvon {
namespace {

// Shaped like a library function: its context, the argument check, one int
// argument, an integer result.
bool Probe(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() < 1) {
    ScriptContext::FromContext(cx)->RaiseError("Probe called with less than 1 parameters");
    return false;
  }
  int32_t value = 0;
  if (!ValueToInt(cx, args[0], value)) return false;
  ScriptContext* script = ScriptContext::FromContext(cx);
  args.rval().set(Int31Value(value + script->Pacing().frames.Rate()));
  return !script->HasError();
}

constexpr int kCallsPerRun = 1000000;

// Seconds per call of the script loop, shown with an SI prefix (n = ns).
benchmark::Counter PerCall(const benchmark::State& state) {
  return benchmark::Counter(double(state.iterations()) * kCallsPerRun,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NativeCallFromScript(benchmark::State& state) {
  bench::ScriptStage stage;
  ScriptContextPtr script = stage.Load("native",
                                       "function run() { var s = 0;"
                                       "  for (var i = 0; i < 1000000; i++) s += Probe(i);"
                                       "  return s; }");
  JSContext* cx = stage.Context();
  {
    JSAutoRealm realm(cx, script->Global());
    JS::RootedObject global(cx, script->Global());
    JS_DefineFunction(cx, global, "Probe", Probe, 1, 0);
  }
  for (auto _ : state) script->CallFunction("run");
  state.counters["per_call"] = PerCall(state);
}
BENCHMARK(BM_NativeCallFromScript)->Unit(benchmark::kMillisecond);

// GetTile with no map loaded (-1) and DoesPersonExist with no map engine
// (false): the library's own argument check, conversions and result, and
// next to nothing else.
void BM_LibraryCallFromScript(benchmark::State& state, const char* call) {
  bench::ScriptStage stage;
  ScriptContextPtr script = stage.Load("library", std::string("function run() { var s = 0;"
                                                              "  for (var i = 0; i < 1000000; i++) s += ") +
                                                      call + ";  return s; }");
  for (auto _ : state) script->CallFunction("run");
  state.counters["per_call"] = PerCall(state);
}
BENCHMARK_CAPTURE(BM_LibraryCallFromScript, GetTile, "GetTile(i, 1, 0)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryCallFromScript, DoesPersonExist, "DoesPersonExist('hero')")->Unit(benchmark::kMillisecond);

void BM_EmptyLoopInScript(benchmark::State& state) {
  bench::ScriptStage stage;
  ScriptContextPtr script = stage.Load("loop",
                                       "function run() { var s = 0;"
                                       "  for (var i = 0; i < 1000000; i++) s += i & 1;"
                                       "  return s; }");
  for (auto _ : state) script->CallFunction("run");
  state.counters["per_iteration"] = PerCall(state);
}
BENCHMARK(BM_EmptyLoopInScript)->Unit(benchmark::kMillisecond);

void BM_CallFunctionFromCpp(benchmark::State& state) {
  bench::ScriptStage stage;
  ScriptContextPtr script = stage.Load("call", "var n = 0; function tick() { n++; }");
  for (auto _ : state) benchmark::DoNotOptimize(script->CallFunction("tick"));
}
BENCHMARK(BM_CallFunctionFromCpp);

void BM_LoadEmptyScript(benchmark::State& state) {
  bench::ScriptStage stage;
  const std::string path = bench::WriteScript("empty", "");
  ScriptContext::Create(stage.host, stage.engine)->LoadScript(path);  // the engine's one-time start
  for (auto _ : state) {
    ScriptContextPtr script = ScriptContext::Create(stage.host, stage.engine);
    benchmark::DoNotOptimize(script->LoadScript(path));
    state.PauseTiming();
    script.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadEmptyScript)->Unit(benchmark::kMicrosecond);

// Destroying a context runs a full collection to finalise its objects.
void BM_LoadAndDestroyEmptyScript(benchmark::State& state) {
  bench::ScriptStage stage;
  const std::string path = bench::WriteScript("empty", "");
  ScriptContext::Create(stage.host, stage.engine)->LoadScript(path);  // the engine's one-time start
  for (auto _ : state) ScriptContext::Create(stage.host, stage.engine)->LoadScript(path);
}
BENCHMARK(BM_LoadAndDestroyEmptyScript)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace talvon

int main(int argc, char** argv) {
  const talvon::ScriptEngineLibrary script_engine;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
