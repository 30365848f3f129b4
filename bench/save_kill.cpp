// Kills the runtime with SIGKILL at random moments while a game saves all
// the time (the SavingGame of the tests: 2,000 entries rewritten in every
// pass, about 200 KB written each second), `save_kill [KILLS]` times (1,000
// by default), and checks the save after each kill: it must be the old one
// or the new one, whole. Counts the kills that left a temporary file beside
// it, which landed while a save was being written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "support/RuntimeTree.h"
#include "support/SavingGame.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
  using namespace talvon;
  namespace fs = std::filesystem;
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  test::RuntimeTree tree;
  const std::string save = tree.WriteGame("g", test::SavingGameScript()) + "/save";
  std::mt19937 random(2026);
  int whole = 0, during_write = 0, never_written = 0;
  std::set<std::string> versions;
  for (int kill = 0; kill < kills; ++kill) {
    test::RunOptions options;
    options.args = {"-game", "g"};
    options.kill_after_ms = std::uniform_int_distribution<int>(300, 2500)(random);
    tree.Run(options);
    const std::string contents = test::ReadFile(save + "/" + test::kSavingGameFile);
    std::string problem;
    if (!test::IsWholeSave(contents, problem)) {
      std::printf("kill %d at %d ms: the save is not whole: %s\n", kill, options.kill_after_ms, problem.c_str());
      return 1;
    }
    ++whole;
    if (contents.empty()) {
      ++never_written;
    } else {
      versions.insert(contents.substr(contents.rfind("pass=")));
    }
    // A temporary file left behind: the kill came while a save was written.
    for (const fs::directory_entry& entry : fs::directory_iterator(save)) {
      if (entry.path().filename() != test::kSavingGameFile) {
        ++during_write;
        fs::remove(entry.path());
      }
    }
  }
  std::printf(
      "save_kill: %d kills, %d saves whole after them (%d before any save was written), %d kills during a "
      "write (a temporary file left), %zu different saves seen\n",
      kills, whole, never_written, during_write, versions.size());
  return 0;
}
