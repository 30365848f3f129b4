// The game browser's list of a games directory of thousands of entries:
// 5,000 games (each a directory with its game.inf), 1,000 directories that
// are not games and 1,000 plain files. Measured in one run:
//   - the reference: listing the directory and reading every game.inf whole
//     with an ifstream, nothing else;
//   - Shell::ListGames (directories only, dot names skipped, each game's
//     directory entered, its name read from game.inf, the list sorted by
//     name ignoring case), as a ratio to the reference.
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/host/GameFiles.h"
#include "shell/Shell.h"
#include "support/TempDir.h"
#include "support/Timing.h"

namespace talvon {
namespace {

constexpr int kGames = 5000;
constexpr bench::Rounds kRounds{0.05, 5};

size_t ReadEveryGameInf(const std::string& games) {
  size_t bytes = 0;
  DIR* dir = opendir(games.c_str());
  while (const dirent* entry = readdir(dir)) {
    std::ifstream file(games + "/" + entry->d_name + "/game.inf");
    std::stringstream text;
    text << file.rdbuf();
    bytes += text.str().size();
  }
  closedir(dir);
  return bytes;
}

int Run() {
  test::TempDir games;
  for (int i = 0; i < kGames; ++i) {
    // Names out of order, so the sort has work to do.
    games.Write("game" + std::to_string(i) + "/game.inf",
                "name=Game " + std::to_string((i * 7919) % kGames) + "\nscript=main.js\n");
  }
  for (int i = 0; i < 1000; ++i) games.Write("other" + std::to_string(i) + "/readme.txt", "not a game");
  for (int i = 0; i < 1000; ++i) games.Write("file" + std::to_string(i) + ".txt", "a file");

  host::GameFiles files;
  size_t listed = 0;
  const std::vector<double> seconds = bench::SecondsPerCall(
      {[&] { ReadEveryGameInf(games.Path()); }, [&] { listed = Shell::ListGames(files, {games.Path()}).size(); }},
      kRounds);
  std::printf("%d games among %d entries\n", kGames, kGames + 2000);
  std::printf("list and read every game.inf (reference) %8.1f ms\n", seconds[0] * 1e3);
  std::printf("Shell::ListGames, %zu games listed      %8.1f ms  (%.1f x the reference)\n", listed, seconds[1] * 1e3,
              seconds[1] / seconds[0]);
  return listed == kGames ? 0 : 1;
}

}  // namespace
}  // namespace talvon

int main() { return talvon::Run(); }
