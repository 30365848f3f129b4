// A loop that works between its polls runs at full speed: each step does
// some script work and then KeyPressed(KEY_ESCAPE), as a loading loop that
// lets the player leave does, timed against the same loop without the poll.
// Three cases:
// - steps of 20 us of work (goal: 1.1 times the loop without the poll);
// - steps of about 1 us, where the poll's own cost shows (goal: 1.25);
// - the 1 us steps right after the script has spun on KeyPressed alone for
//   a while, as a title screen waits, so that the idle detection has long
//   taken the polls for idle ones (goal: 1.25, as without the spin).
// No frame is shown, so a poll that waited whenever no frame came for a
// while would slow every step. The script runs on an X display (DISPLAY,
// else an Xvfb started here on :94), where reading the window's events costs
// what it costs players and a wait for one really waits, with input started
// as the runtime starts it. Every loop stops after kLimitMs, so a slow one
// is measured by the steps it made. Prints the times per step and their
// ratios; fails if a ratio passes its goal.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>
#include <jsapi.h>
#include <mozilla/Utf8.h>

#include "platform/Input.h"
#include "script/ScriptEngine.h"
#include "support/Process.h"
#include "support/ScriptLoop.h"
#include "support/Table.h"

namespace talvon {
namespace {

constexpr int kRounds = 7;
constexpr int kSpinRounds = 3;
constexpr int kSpinMs = 300;
constexpr int kLimitMs = 1000;
constexpr int kStepsAfterSpin = 2000;

// done: the steps the last loop made before it ended or ran out of time.
const char kScript[] =
    "var size = 100, steps = 0, done = 0;\n"
    "function work() { var x = 0; for (var i = 0; i < size; i++) x = (x + i * i) % 1000003; return x; }\n"
    "function plain() { var s = 0, end = Date.now() + limitMs;\n"
    "  for (done = 0; done < steps; done++) { s += work(); if ((done & 63) == 63 && Date.now() > end) break; }\n"
    "  return s; }\n"
    "function polled() { var s = 0, end = Date.now() + limitMs;\n"
    "  for (done = 0; done < steps; done++) { s += work(); if (KeyPressed(KEY_ESCAPE)) break;\n"
    "    if ((done & 63) == 63 && Date.now() > end) break; }\n"
    "  return s; }\n"
    "function spin() { var end = Date.now() + spinMs; for (spun = 0; Date.now() < end; spun++) KeyPressed(KEY_ESCAPE); "
    "}\n"
    "var spun = 0;\n";

// Runs a line of code in the script's global; ends the run if it fails.
void EvaluateIn(ScriptContext& script, const std::string& code) {
  JSContext* cx = script.Host().Context();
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

void Call(ScriptContext& script, const char* function) {
  if (!script.CallFunction(function) || script.HasError()) {
    std::fprintf(stderr, "%s: %s\n", function, script.BuildErrorText().c_str());
    std::exit(1);
  }
}

// A number the script keeps in a global variable; 0 if it is not one.
double Global(ScriptContext& script, const char* name) {
  JSContext* cx = script.Host().Context();
  JSAutoRealm realm(cx, script.Global());
  JS::RootedValue value(cx);
  JS::RootedObject global(cx, script.Global());
  return JS_GetProperty(cx, global, name, &value) && value.isNumber() ? value.toNumber() : 0;
}

// Microseconds per step of one call of the function, of the steps it made.
double StepMicroseconds(ScriptContext& script, const char* function, int steps) {
  EvaluateIn(script, "steps = " + std::to_string(steps));
  const auto start = std::chrono::steady_clock::now();
  Call(script, function);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  return us / std::max(1.0, Global(script, "done"));
}

// Sizes the work for steps of about us microseconds, once the loop is warm.
void SizeWork(ScriptContext& script, double us) {
  for (int i = 0; i < 4; ++i) {
    const double measured = StepMicroseconds(script, "plain", std::max(2000, static_cast<int>(40000 / us)));
    EvaluateIn(script, "size = Math.max(1, Math.round(size * " + std::to_string(us / measured) + "))");
  }
}

struct Times {
  double plain = 1e9;
  double polled = 1e9;
};

// The best of kRounds of each loop, steps long.
Times BestOf(ScriptContext& script, int steps) {
  Times times;
  for (int round = 0; round < kRounds; ++round) {
    times.plain = std::min(times.plain, StepMicroseconds(script, "plain", steps));
    times.polled = std::min(times.polled, StepMicroseconds(script, "polled", steps));
  }
  return times;
}

// The polled loop's first steps after each spin.
double BestAfterSpin(ScriptContext& script) {
  double best = 1e9;
  EvaluateIn(script, "spinMs = " + std::to_string(kSpinMs));
  for (int round = 0; round < kSpinRounds; ++round) {
    Call(script, "spin");
    std::printf("a spin of %d ms on KeyPressed polled %.0f times (without waiting: millions)\n", kSpinMs,
                Global(script, "spun"));
    best = std::min(best, StepMicroseconds(script, "polled", kStepsAfterSpin));
  }
  return best;
}

bool Report(const char* what, double plain, double polled, double goal) {
  const double ratio = polled / plain;
  std::printf("%s: %.2f us a step; with KeyPressed: %.2f us; ratio %.3f (goal %.2f)\n", what, plain, polled, ratio,
              goal);
  bench::TableRow(std::string("poll_work, ") + what + ": with KeyPressed", bench::Figure(polled, "us"),
                  "without: " + bench::Figure(plain, "us") + ", goal " + bench::Figure(goal, "times"), ratio / goal);
  return ratio <= goal;
}

// Every case; false if one missed its goal.
bool Measure() {
  const ScriptEngineLibrary script_engine;
  bench::DrawingStage stage;
  if (!stage.Open()) return false;
  EngineSettings settings;
  Input& input = bench::BenchPlatform().input;
  input.Init(settings);
  ScriptContextPtr script =
      stage.Load("poll-work", std::string(kScript) + "var limitMs = " + std::to_string(kLimitMs) + ", spinMs = 0;\n");
  bool met = true;
  SizeWork(*script, 20);
  const Times large = BestOf(*script, 20000);
  met &= Report("20 us steps", large.plain, large.polled, 1.1);
  SizeWork(*script, 1);
  const Times small = BestOf(*script, 200000);
  met &= Report("1 us steps", small.plain, small.polled, 1.25);
  const double after_spin = BestAfterSpin(*script);
  met &= Report("1 us steps after a spin on KeyPressed", small.plain, after_spin, 1.25);
  script.reset();
  input.Close();
  return met;
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  pid_t xvfb = 0;
  setenv("DISPLAY", bench::Display(":94", &xvfb).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const bool met = Measure();
  if (xvfb) bench::Stop(xvfb);
  return met ? 0 : 1;
}
