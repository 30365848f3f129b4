// How fast the runtime drains promise jobs, beside SpiderMonkey's own shell
// draining the same jobs (drainJobQueue): an async function awaiting in a
// loop, and a chain of then callbacks each queueing the next. Each job does
// next to nothing, so the figure is the cost of the queue itself: taking a
// job, calling it, and keeping the heap flat meanwhile. Both run every
// shape kWarmups times, then kRounds timed times; the best round counts.
// Prints nanoseconds per job in both and their ratio; fails if a shape does
// not finish or the ratio of the totals passes kRatioGoal. Without
// /usr/bin/js102 it prints the runtime's times alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include "script/ScriptEngine.h"
#include "support/ScriptLoop.h"
#include "support/ShellPeer.h"
#include "support/Table.h"

namespace talvon {
namespace {

constexpr int kJobs = 300000;
constexpr int kWarmups = 2;
constexpr int kRounds = 7;
constexpr double kRatioGoal = 1.25;

struct Shape {
  const char* name;
  const char* source;  // defines start(n), which queues n jobs and sets done once they ran
};

const Shape kShapes[] = {
    {"await loop",
     "var done = 0;\n"
     "function start(n) { done = 0; (async function () { for (var i = 0; i < n; i++) await null; done = n; })(); }\n"},
    {"then chain",
     "var done = 0;\n"
     "function start(n) {\n"
     "  done = 0; var left = n;\n"
     "  function step() { if (--left > 0) return Promise.resolve().then(step); done = n; }\n"
     "  Promise.resolve().then(step);\n"
     "}\n"},
};

constexpr double kNoTime = std::numeric_limits<double>::infinity();

// The best round's nanoseconds per job, or kNoTime if the jobs did not all run.
double InShell(const Shape& shape) {
  const std::string n = std::to_string(kJobs);
  const std::string harness = bench::WriteScript("jobs-shell", std::string(shape.source) +
                                                                   "var best = Infinity;\n"
                                                                   "for (var r = 0; r < " +
                                                                   std::to_string(kWarmups + kRounds) +
                                                                   "; r++) {\n"
                                                                   "  var t = performance.now(); start(" +
                                                                   n +
                                                                   "); drainJobQueue();\n"
                                                                   "  if (done != " +
                                                                   n +
                                                                   ") { print('unfinished'); quit(1); }\n"
                                                                   "  if (r >= " +
                                                                   std::to_string(kWarmups) +
                                                                   ") best = Math.min(best, performance.now() - t);\n"
                                                                   "}\n"
                                                                   "print(best);\n");
  std::istringstream out(bench::RunShell({harness}));
  double ms = 0;
  return out >> ms ? ms * 1e6 / kJobs : kNoTime;
}

// A call from the runtime into a script drains the jobs it queued before it
// returns, as every call of a game's does.
double InRuntime(bench::ScriptStage& stage, const Shape& shape) {
  ScriptContextPtr script =
      stage.Load("jobs", std::string(shape.source) + "function round() { start(" + std::to_string(kJobs) + "); }\n");
  JSContext* cx = stage.Context();
  double best = kNoTime;
  for (int r = 0; r < kWarmups + kRounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    if (!script->CallFunction("round") || script->HasError()) {
      std::fprintf(stderr, "%s: %s\n", shape.name, script->BuildErrorText().c_str());
      return kNoTime;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    JSAutoRealm realm(cx, script->Global());
    JS::RootedObject global(cx, script->Global());
    JS::RootedValue done(cx);
    if (!JS_GetProperty(cx, global, "done", &done) || !done.isNumber() || done.toNumber() != kJobs) {
      std::fprintf(stderr, "%s: the jobs did not all run\n", shape.name);
      return kNoTime;
    }
    if (r >= kWarmups) best = std::min(best, ns / kJobs);
  }
  return best;
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::ScriptStage stage;
  const bool peer = bench::ShellAvailable();
  if (!peer) std::printf("%s is not installed: the runtime's times alone\n", bench::kShellPath);
  std::printf("%-12s %12s %12s %7s\n", "jobs", "runtime ns", "js102 ns", "ratio");
  double runtime_total = 0, shell_total = 0;
  for (const Shape& shape : kShapes) {
    const double ours = InRuntime(stage, shape);
    const double theirs = peer ? InShell(shape) : 0;
    runtime_total += ours;
    shell_total += theirs;
    if (peer) {
      std::printf("%-12s %12.1f %12.1f %7.2f\n", shape.name, ours, theirs, ours / theirs);
    } else {
      std::printf("%-12s %12.1f\n", shape.name, ours);
    }
  }
  if (runtime_total == kNoTime || shell_total == kNoTime) return 1;
  if (!peer) return 0;
  const double ratio = runtime_total / shell_total;
  std::printf("%-12s %12.1f %12.1f %7.2f (goal %.2f)\n", "total", runtime_total, shell_total, ratio, kRatioGoal);
  bench::TableRow("promise jobs drained", bench::Figure(runtime_total / 2, "ns/job"),
                  "js102 " + bench::Figure(shell_total / 2, "ns/job"), ratio);
  return ratio <= kRatioGoal ? 0 : 1;
}
