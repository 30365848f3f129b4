// CPU-bound scripts in the runtime beside SpiderMonkey's own shell: each of
// bench/js/*.js defines run(), which returns a checksum. Both run it
// kWarmups times, then kRounds timed times, and the best round counts (the
// noise of a busy machine only ever adds time). The runtime runs it as a
// game script: a context with the library, the watchdog armed, the memory
// limits and the collector's settings of a game. Prints each script's
// milliseconds in both and their ratio; fails if a script fails, gives
// another checksum than the shell, or the ratio of the totals passes
// kRatioGoal. Without /usr/bin/js102 it prints the runtime's times alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include "script/ScriptEngine.h"
#include "script/ScriptValues.h"
#include "support/ScriptLoop.h"
#include "support/ShellPeer.h"

namespace talvon {
namespace {

constexpr int kWarmups = 3;
constexpr int kRounds = 10;
constexpr double kRatioGoal = 1.05;

struct Result {
  bool ok = false;
  std::string checksum;
  double best_ms = std::numeric_limits<double>::infinity();
};

std::string ScriptsDirectory() { return std::filesystem::path(__FILE__).parent_path() / "js"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Result InShell(const std::string& path) {
  const std::string harness = bench::WriteScript("cpu-shell",
                                                 "var times = [], checksum;\n"
                                                 "for (var i = 0; i < " +
                                                     std::to_string(kWarmups + kRounds) +
                                                     "; i++) {\n"
                                                     "  var t = performance.now(); checksum = String(run());\n"
                                                     "  if (i >= " +
                                                     std::to_string(kWarmups) +
                                                     ") times.push(performance.now() - t);\n"
                                                     "}\n"
                                                     "print(checksum + ' ' + times.join(' '));\n");
  std::istringstream out(bench::RunShell({path, harness}));
  Result result;
  double ms;
  if (!(out >> result.checksum)) return result;
  while (out >> ms) result.best_ms = std::min(result.best_ms, ms);
  result.ok = true;
  return result;
}

Result InRuntime(bench::ScriptStage& stage, const std::string& name, const std::string& path) {
  ScriptContextPtr script =
      stage.Load("cpu-" + name, ReadFile(path) + "\nvar checksum;\nfunction round() { checksum = String(run()); }\n");
  Result result;
  for (int i = 0; i < kWarmups + kRounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!script->CallFunction("round") || script->HasError()) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), script->BuildErrorText().c_str());
      return result;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (i >= kWarmups) result.best_ms = std::min(result.best_ms, ms);
  }
  JSContext* cx = stage.Context();
  JSAutoRealm realm(cx, script->Global());
  JS::RootedObject global(cx, script->Global());
  JS::RootedValue checksum(cx);
  result.ok = JS_GetProperty(cx, global, "checksum", &checksum) && ValueToText(cx, checksum, result.checksum);
  return result;
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::ScriptStage stage;
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(ScriptsDirectory())) {
    if (entry.path().extension() == ".js") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  const bool peer = bench::ShellAvailable();
  if (!peer) std::printf("%s is not installed: the runtime's times alone\n", bench::kShellPath);
  std::printf("%-16s %10s %10s %7s\n", "script", "runtime ms", "js102 ms", "ratio");
  double runtime_total = 0, shell_total = 0;
  bool ok = !scripts.empty();
  for (const auto& path : scripts) {
    const std::string name = path.stem();
    const Result ours = InRuntime(stage, name, path);
    const Result theirs = peer ? InShell(path) : Result{};
    ok = ok && ours.ok && (!peer || (theirs.ok && theirs.checksum == ours.checksum));
    if (peer && theirs.checksum != ours.checksum) {
      std::fprintf(stderr, "%s: checksum %s, the shell's %s\n", name.c_str(), ours.checksum.c_str(),
                   theirs.checksum.c_str());
    }
    runtime_total += ours.best_ms;
    if (!peer) {
      std::printf("%-16s %10.1f\n", name.c_str(), ours.best_ms);
      continue;
    }
    shell_total += theirs.best_ms;
    std::printf("%-16s %10.1f %10.1f %7.2f\n", name.c_str(), ours.best_ms, theirs.best_ms,
                ours.best_ms / theirs.best_ms);
  }
  if (!peer) return ok ? 0 : 1;
  const double ratio = runtime_total / shell_total;
  std::printf("%-16s %10.1f %10.1f %7.2f (goal %.2f)\n", "total", runtime_total, shell_total, ratio, kRatioGoal);
  return ok && ratio <= kRatioGoal ? 0 : 1;
}
