// Save files as a game sees them through the runtime: one file however many
// objects a game opens on it, and on the disk soon after every change.
#include <gtest/gtest.h>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

RunOptions GameOptions() {
  RunOptions options;
  options.args = {"-game", "g"};
  return options;
}

// The objects of save() are dropped at once but finalised whenever the
// collector likes: what the game saved last is what it loads, and what ends
// up on the disk.
TEST(Saves, AGameLoadsWhatItSavedLast) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function save(v) { var f = OpenFile('s'); f.write('v', v); }\n"
                 "function game() {\n"
                 "  save(1); save(2);\n"
                 "  var g = OpenFile('s');\n"
                 "  ExitMessage('loaded ' + g.read('v', 0));\n"
                 "}\n");
  RunOptions options = GameOptions();
  options.terminate_on_output = "loaded";
  const test::RunResult result = tree.Run(options);
  EXPECT_NE(result.output.find("loaded 2"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "v=2\n\n");
}

// A kill takes nothing with it but the last second of changes: the save is
// written while the game goes on waiting.
TEST(Saves, AChangeReachesTheDiskWhileTheGameRuns) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var f = OpenFile('progress');\n"
                 "  f.write('level', 7);\n"
                 "  while (true) Delay(10);\n"
                 "}\n");
  RunOptions options = GameOptions();
  options.kill_on_file = "games/g/save/progress";
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/progress"), "level=7\n\n");
}

}  // namespace
}  // namespace talvon
