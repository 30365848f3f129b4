// A loop that works between its polls runs at full speed: each step does
// about kStepMicroseconds of script work and then KeyPressed(KEY_ESCAPE),
// as a loading loop that lets the player leave does, timed against the same
// loop without the poll. No frame is shown, so a poll that waited whenever
// no frame came for a while (as polls once did) would slow every step. The
// script runs headless (SDL's dummy video). Prints both times per step and
// their ratio; fails if the ratio passes kRatioGoal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <jsapi.h>
#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>
#include <mozilla/Utf8.h>

#include "script/ScriptEngine.h"
#include "support/ScriptLoop.h"

namespace talvon {
namespace {

constexpr double kStepMicroseconds = 20;
constexpr int kSteps = 20000;
constexpr int kRounds = 7;
constexpr double kRatioGoal = 1.1;

const char kScript[] =
    "var size = 100;\n"
    "function work() { var x = 0; for (var i = 0; i < size; i++) x = (x + i * i) % 1000003; return x; }\n"
    "function plain() { var s = 0; for (var n = 0; n < steps; n++) s += work(); return s; }\n"
    "function polled() { var s = 0; for (var n = 0; n < steps; n++) { s += work(); if (KeyPressed(KEY_ESCAPE)) break; } "
    "return s; }\n"
    "var steps = 0;\n";

// Runs a line of code in the script's global; ends the run if it fails.
void EvaluateIn(ScriptContext& script, const std::string& code) {
  JSContext* cx = ScriptEngineContext();
  JSAutoRealm realm(cx, script.Global());
  JS::CompileOptions options(cx);
  JS::SourceText<mozilla::Utf8Unit> source;
  JS::RootedValue result(cx);
  if (!source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, options, source, &result)) {
    std::fprintf(stderr, "cannot run: %s\n", code.c_str());
    std::exit(1);
  }
}

// Microseconds per step of one call of the function.
double StepMicroseconds(ScriptContext& script, const char* function, int steps) {
  EvaluateIn(script, "steps = " + std::to_string(steps));
  const auto start = std::chrono::steady_clock::now();
  if (!script.CallFunction(function) || script.HasError()) {
    std::fprintf(stderr, "%s: %s\n", function, script.BuildErrorText().c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / steps;
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  bench::DrawingStage stage;
  if (!stage.Open()) return 1;
  ScriptContextPtr script = bench::LoadScript("poll-work", kScript);
  // The work's size for a step of kStepMicroseconds, once the loop is warm.
  for (int i = 0; i < 3; ++i) {
    const double us = StepMicroseconds(*script, "plain", 2000);
    EvaluateIn(*script, "size = Math.max(1, Math.round(size * " + std::to_string(kStepMicroseconds / us) + "))");
  }
  double plain = 1e9, polled = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    plain = std::min(plain, StepMicroseconds(*script, "plain", kSteps));
    polled = std::min(polled, StepMicroseconds(*script, "polled", kSteps));
  }
  const double ratio = polled / plain;
  std::printf("a step of work: %.2f us; with KeyPressed: %.2f us; ratio %.3f (goal %.2f)\n", plain, polled, ratio,
              kRatioGoal);
  return ratio <= kRatioGoal ? 0 : 1;
}
