// The long soak: the runtime plays the soak game (1,000 map changes, 1,000
// save files, 100,000 surfaces and images, sounds and music, then the map
// engine to 10 minutes of frames at 60 a second, in real time) while its
// resident memory and processor time are read from /proc. Prints the
// resident size at the start (once the game runs), the middle, the end and
// the end of each tenth of the run, the processor time of each tenth, and
// the game's own milliseconds for each tenth of its frames: all stay flat
// when nothing grows. `soak SECONDS` runs a shorter map engine.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RuntimeTree.h"
#include "support/SoakGame.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

struct Sample {
  double seconds;  // since the start
  long rss_kb;
  double cpu_seconds;
};

bool ReadSample(int pid, double seconds, Sample& sample) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long rss = -1;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmRSS:") == 0) rss = std::atol(line.c_str() + 6);
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (rss < 0 || close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());  // utime, stime
  }
  sample = {seconds, rss, static_cast<double>(ticks) / sysconf(_SC_CLK_TCK)};
  return true;
}

const Sample& At(const std::vector<Sample>& samples, double fraction) {
  return samples[static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

}  // namespace
}  // namespace talvon

int main(int argc, char** argv) {
  using namespace talvon;
  test::SoakSize size;
  if (argc > 1) size.seconds = std::atoi(argv[1]);
  test::RuntimeTree tree;
  const std::string game = test::WriteSoakGame(tree, size);
  std::vector<Sample> samples;
  const auto start = std::chrono::steady_clock::now();
  test::RunOptions options;
  options.args = {"-game", "soak"};
  options.timeout_ms = (size.seconds + 600) * 1000;
  options.while_running = [&](int pid) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!samples.empty() && seconds - samples.back().seconds < 0.25) return;
    Sample sample{};
    if (ReadSample(pid, seconds, sample)) samples.push_back(sample);
  };
  const test::RunResult result = tree.Run(options);
  if (result.exit_code != 0 || samples.size() < 10) {
    std::fprintf(stderr, "soak: the runtime ended with %d after %zu samples\n%s\n", result.exit_code, samples.size(),
                 result.output.c_str());
    return 1;
  }
  // The start is the first sample past the second of starting up.
  std::vector<Sample> running;
  for (const Sample& s : samples) {
    if (s.seconds >= 1.0) running.push_back(s);
  }
  long peak = 0;
  for (const Sample& s : running) peak = std::max(peak, s.rss_kb);
  std::printf("soak: %d map changes, %d saves, %d surfaces and images, %d s of map engine frames; %.0f s in all\n",
              size.map_changes, size.save_files, size.surfaces, size.seconds, running.back().seconds);
  std::printf("resident memory: start %.1f MB (%.0f s), middle %.1f MB (%.0f s), end %.1f MB (%.0f s), peak %.1f MB\n",
              At(running, 0).rss_kb / 1024.0, At(running, 0).seconds, At(running, 0.5).rss_kb / 1024.0,
              At(running, 0.5).seconds, At(running, 1).rss_kb / 1024.0, At(running, 1).seconds, peak / 1024.0);
  std::printf("resident memory at the end of each tenth (MB):");
  for (int k = 1; k <= 10; ++k) std::printf(" %.1f", At(running, k / 10.0).rss_kb / 1024.0);
  std::printf("\nprocessor time per tenth of the run (s):");
  for (int k = 0; k < 10; ++k) {
    std::printf(" %.2f", At(running, (k + 1) / 10.0).cpu_seconds - At(running, k / 10.0).cpu_seconds);
  }
  std::printf("\nthe game's report:\n%s", test::ReadFile(game + "/save/soak").c_str());
  return 0;
}
