// The longest stop a game sees while it holds many objects and churns
// garbage in a paced loop, in the runtime beside SpiderMonkey's own shell:
// 100,000 and 800,000 objects alive, each frame making 4,000 short-lived
// objects and replacing 50 of the old ones, then waiting for the next frame
// (the runtime: FlipScreen at SetFrameRate(60); the shell: sleep). A frame's
// work time counts from its start to its wait, so a collection's slice that
// runs inside it shows there, and one done in the wait does not. Prints the
// longest and the mean work time of frames after the first 30 (warming up);
// fails if the runtime's longest passes kLongestGoalMs with 800,000 alive.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include <js/CompilationAndEvaluation.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include "script/ScriptEngine.h"
#include "script/ScriptValues.h"
#include "support/ScriptLoop.h"
#include "support/ShellPeer.h"

namespace talvon {
namespace {

constexpr int kFrames = 300;
constexpr double kLongestGoalMs = 5;

const char kChurn[] =
    "function churn(alive, frames) {\n"
    "  var keep = new Array(alive);\n"
    "  for (var i = 0; i < alive; i++) keep[i] = { id: i, name: 'o' + i, link: null };\n"
    "  var longest = 0, sum = 0;\n"
    "  for (var f = 0; f < frames; f++) {\n"
    "    var start = now();\n"
    "    var junk = [];\n"
    "    for (var j = 0; j < 4000; j++) junk.push({ a: j, b: [j, f], s: 'g' + (j & 255) });\n"
    "    for (var m = 0; m < 50; m++) keep[(f * 4099 + m * 7919) % alive] = { id: f, name: 'r' + m, link: junk[m] };\n"
    "    var spent = now() - start;\n"
    "    if (f >= 30) { longest = Math.max(longest, spent); sum += spent; }\n"
    "    nextFrame(start);\n"
    "  }\n"
    "  return longest.toFixed(2) + ' ' + (sum / (frames - 30)).toFixed(2);\n"
    "}\n";

struct Pauses {
  double longest_ms = -1;
  double mean_ms = -1;
};

Pauses Parse(const std::string& text) {
  Pauses pauses;
  std::istringstream(text) >> pauses.longest_ms >> pauses.mean_ms;
  return pauses;
}

// The script's high-resolution clock, in milliseconds.
bool Now(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  args.rval().setDouble(std::chrono::duration<double, std::milli>(since).count());
  return true;
}

Pauses InRuntime(bench::ScriptStage& stage, int alive) {
  ScriptContextPtr script =
      stage.Load("gc-pause", std::string(kChurn) +
                                 "SetFrameRate(60);\nfunction nextFrame() { FlipScreen(); }\n"
                                 "var result;\nfunction game() { result = churn(" +
                                 std::to_string(alive) + ", " + std::to_string(kFrames) + "); }\n");
  JSContext* cx = stage.Context();
  {
    JSAutoRealm realm(cx, script->Global());
    JS::RootedObject global(cx, script->Global());
    if (!JS_DefineFunction(cx, global, "now", Now, 0, 0)) return {};
  }
  if (!script->CallFunction("game") || script->HasError()) {
    std::fprintf(stderr, "%s\n", script->BuildErrorText().c_str());
    return {};
  }
  JSAutoRealm realm(cx, script->Global());
  JS::RootedObject global(cx, script->Global());
  JS::RootedValue result(cx);
  std::string text;
  if (!JS_GetProperty(cx, global, "result", &result) || !ValueToText(cx, result, text)) return {};
  return Parse(text);
}

Pauses InShell(int alive) {
  const std::string churn = bench::WriteScript("gc-pause-shell", kChurn);
  const std::string run = bench::WriteScript("gc-pause-shell-run",
                                             "var now = () => performance.now();\n"
                                             "function nextFrame(start) { var left = 1000 / 60 - (now() - start); "
                                             "if (left > 0) sleep(left / 1000); }\n"
                                             "print(churn(" +
                                                 std::to_string(alive) + ", " + std::to_string(kFrames) + "));\n");
  return Parse(bench::RunShell({churn, run}));
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::DrawingStage stage;
  if (!stage.Open()) return 1;
  const bool peer = bench::ShellAvailable();
  if (!peer) std::printf("%s is not installed: the runtime's pauses alone\n", bench::kShellPath);
  std::printf("%-10s %18s %18s\n", "alive", "runtime ms", "js102 ms");
  std::printf("%-10s %9s %8s %9s %8s\n", "", "longest", "mean", "longest", "mean");
  bool ok = true;
  for (const int alive : {100000, 800000}) {
    const Pauses ours = InRuntime(stage, alive);
    const Pauses theirs = peer ? InShell(alive) : Pauses{};
    std::printf("%-10d %9.2f %8.2f %9.2f %8.2f\n", alive, ours.longest_ms, ours.mean_ms, theirs.longest_ms,
                theirs.mean_ms);
    ok = ok && ours.longest_ms >= 0 && (alive < 800000 || ours.longest_ms <= kLongestGoalMs);
  }
  return ok ? 0 : 1;
}
