// How soon the memory limits stop scripts that keep everything they make:
// the time each loop runs before "out of memory" and the process's peak
// resident size by then. The time is mostly the loop's own work up to the
// limit (1 GiB), so it grows with the machine's load; the peak does not.
// Fails if a loop is not stopped as out of memory, or takes more than 30 s,
// or the peak passes the limit by more than half of it.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "script/ScriptEngine.h"
#include "support/ScriptLoop.h"

namespace talvon {
namespace {

constexpr double kTimeLimitSeconds = 30;
constexpr long kPeakLimitKb = 1536L << 10;

const char kScript[] =
    "function joined() { var a = []; while (true) a.push(new Array(1000).fill('x'.repeat(100)).join('') + a.length); "
    "}\n"
    "function repeated() { var a = []; while (true) { var s = 'x'.repeat(100000) + a.length; s.indexOf('y'); "
    "a.push(s); } }\n"
    "function objects() { var a = []; for (var i = 0;; i++) a.push({ n: i }); }\n";

// VmHWM of /proc/self/status, in kB.
long PeakResidentKb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  }
  std::fclose(status);
  return kb;
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::ScriptStage stage;
  bool within = true;
  for (const char* loop : {"joined", "repeated", "objects"}) {
    // A context of its own for each loop, so that each starts from nothing held.
    ScriptContextPtr script = stage.Load(loop, kScript);
    const auto start = std::chrono::steady_clock::now();
    script->CallFunction(loop);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = PeakResidentKb();
    const bool stopped = script->Error().message == "out of memory";
    std::printf("%-9s %s after %.2f s, peak resident %.1f MB\n", loop, stopped ? "out of memory" : "NOT STOPPED",
                seconds, peak / 1024.0);
    within = within && stopped && seconds < kTimeLimitSeconds && peak < kPeakLimitKb;
  }
  return within ? 0 : 1;
}
