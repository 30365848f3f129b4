// The game browser's list of one zipped game of 1,000,000 files (stored,
// empty, names like big/maps/m123456): Shell::ListGames, which reads the
// game's game.inf alone, against reading it from the archive opened as for
// playing it (GameArchive::Open, then OpenFile), which the list did before.
// Time as the best of a few calls; peak memory as the growth of a fresh
// process's peak over the call.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/GameArchive.h"
#include "platform/host/GameFiles.h"
#include "shell/Shell.h"
#include "support/PeakMemory.h"
#include "support/Table.h"
#include "support/TempDir.h"
#include "support/Timing.h"
#include "support/ZipWriter.h"

namespace talvon {
namespace {

constexpr int kFiles = 1000000;
constexpr bench::Rounds kRounds{0.0, 2};

// In a child of its own, so that what libzip takes to write it is not this
// process's to reuse unseen in the measured calls.
bool WriteBigZip(const std::string& path) {
  const pid_t writer = fork();
  if (writer == 0) {
    std::vector<test::ZipEntry> entries = {{"big/game.inf", "name=Big\n"}};
    for (int i = 0; i < kFiles; ++i)
      entries.push_back({"big/maps/m" + std::to_string(i), "", false, test::Compression::kStore});
    _exit(test::WriteZip(path, entries) ? 0 : 1);
  }
  int status = -1;
  return waitpid(writer, &status, 0) == writer && status == 0;
}

bool ReadAsToPlay(const std::string& path) {
  std::string error;
  const std::unique_ptr<host::GameArchive> game = host::GameArchive::Open(path, error);
  return game && game->OpenFile("game.inf", 1 << 20);
}

int Run() {
  test::TempDir games;
  const std::string zip = games / "big.zip";
  if (!WriteBigZip(zip)) return 1;
  host::GameFiles files;
  size_t listed = 0;
  const auto list = [&] { listed = Shell::ListGames(files, {games.Path()}).size(); };
  const auto open = [&] { ReadAsToPlay(zip); };
  // Memory first: a child forked after the timed calls would reuse the
  // heap they left behind, unseen.
  const long list_kb = test::PeakGrowthKilobytes(list);
  const long open_kb = test::PeakGrowthKilobytes(open);
  const std::vector<double> seconds = bench::SecondsPerCall({list, open}, kRounds);
  std::printf("one zipped game of %d files, %zu listed\n", kFiles, listed);
  std::printf("Shell::ListGames                 %8.1f ms  %8ld KiB\n", seconds[0] * 1e3, list_kb);
  std::printf("opened as to play, game.inf read %8.1f ms  %8ld KiB\n", seconds[1] * 1e3, open_kb);
  const std::string what = "list a zipped game of 1,000,000 files";
  bench::TableRow(what + ": time", bench::Figure(seconds[0] * 1e3, "ms"),
                  "opened as to play " + bench::Figure(seconds[1] * 1e3, "ms"), seconds[0] / seconds[1]);
  bench::TableRow(what + ": peak memory", bench::Figure(list_kb / 1024.0, "MiB"),
                  "opened as to play " + bench::Figure(open_kb / 1024.0, "MiB"),
                  static_cast<double>(list_kb) / static_cast<double>(open_kb));
  return listed == 1 && list_kb >= 0 && open_kb >= 0 ? 0 : 1;
}

}  // namespace
}  // namespace talvon

int main() { return talvon::Run(); }
