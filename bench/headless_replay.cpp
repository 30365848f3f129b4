// Replays the demo's recorded walk (docs/recordings/demo-walk.txt: the
// intro, the menu, the walk into the cave) headless on the software driver,
// as CI checks a game, `headless_replay [RUNS]` times (3 by default) with and
// without --fast, and prints the best time of each and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/RuntimeTree.h"

namespace {

using talvon::test::RunOptions;
using talvon::test::RuntimeTree;

// The best of `runs` replays, in seconds; negative when one failed.
double BestReplay(const RuntimeTree& tree, bool fast, int runs) {
  RunOptions options;
  options.args = {"--headless", "-game", "demo", "--replay", std::string(TALVON_RECORDINGS) + "/demo-walk.txt"};
  if (fast) options.args.push_back("--fast");
  options.timeout_ms = 600000;
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    std::filesystem::remove_all(tree / "games/demo/save");
    const auto start = std::chrono::steady_clock::now();
    const talvon::test::RunResult result = tree.Run(options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (result.exit_code != 0) {
      std::printf("the replay failed (exit code %d):\n%s", result.exit_code, result.output.c_str());
      return -1;
    }
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n");
  std::filesystem::copy(std::string(TALVON_DIST) + "/games/demo", tree / "games/demo",
                        std::filesystem::copy_options::recursive);
  const double paced = BestReplay(tree, false, runs);
  const double fast = BestReplay(tree, true, runs);
  if (paced < 0 || fast < 0) return 1;
  std::printf("headless_replay: the demo's walk, best of %d: %.2f s headless, %.2f s with --fast (%.0f times faster)\n",
              runs, paced, fast, paced / std::max(fast, 1e-3));
  return 0;
}
