// Resident memory of scripts that make and drop an object every frame: a
// 320 x 240 surface blitted and dropped, and a grab of the whole screen
// blitted and dropped, 10,000 frames each, through the software video driver
// (headless). The collector must learn what native memory each object holds,
// or the dropped pixels pile up between its rare collections. Prints the
// resident size at the start and after each loop; fails if either loop ends
// more than 100 MB above the start.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "script/ScriptEngine.h"
#include "support/ScriptLoop.h"

namespace talvon {
namespace {

constexpr long kLimitBytes = 100L << 20;

const char kScript[] =
    "var frames = 10000;\n"
    "function surfaces() {\n"
    "  for (var i = 0; i < frames; i++) { var s = CreateSurface(320, 240); s.blit(0, 0); FlipScreen(); }\n"
    "}\n"
    "function grabs() {\n"
    "  for (var i = 0; i < frames; i++) { var g = GrabImage(0, 0, 320, 240); g.blit(0, 0); FlipScreen(); }\n"
    "}\n";

long ResidentBytes() {
  long pages = 0;
  long resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return resident * sysconf(_SC_PAGESIZE);
}

double Megabytes(long bytes) { return bytes / double(1 << 20); }

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::DrawingStage stage;
  if (!stage.Open()) return 1;
  ScriptContextPtr script = stage.Load("memory", kScript);
  const long start = ResidentBytes();
  std::printf("resident at the start: %.1f MB\n", Megabytes(start));
  bool within = true;
  for (const char* loop : {"surfaces", "grabs"}) {
    if (!script->CallFunction(loop) || script->HasError()) {
      std::fprintf(stderr, "%s: the script failed\n", loop);
      return 1;
    }
    const long now = ResidentBytes();
    std::printf("after 10,000 frames of %-8s %.1f MB (%+.1f MB)\n", loop, Megabytes(now), Megabytes(now - start));
    within = within && now - start < kLimitBytes;
  }
  return within ? 0 : 1;
}
