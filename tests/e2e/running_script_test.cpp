// A running script never locks the window: the runtime, headless, hears the
// window's close inside a loop that never calls the library and inside a
// long Delay, and stops a script that keeps everything it allocates.
#include <gtest/gtest.h>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// The close (SIGTERM, as the window manager's) ends the runtime as Alt+F4
// does, with the open file written, whether the script spins or sleeps.
TEST(RunningScript, ClosingTheWindowEndsAnEndlessLoopOrALongWait) {
  for (const char* wait : {"while (true) {}", "Delay(600000);"}) {
    SCOPED_TRACE(wait);
    RuntimeTree tree;
    tree.WriteGame("g", std::string("function game() {\n"
                                    "  var f = OpenFile('progress');\n"
                                    "  f.write('level', 7);\n"
                                    "  FlipScreen();\n  ") +
                            wait + "\n}\n");
    RunOptions options;
    options.args = {"-game", "g"};
    options.env = {{"RECORDING_DRIVER_FLIP_REPORT", "1"}};
    options.terminate_on_output = "FlipScreen drew";  // the last call before the wait
    const test::RunResult result = tree.Run(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(test::ReadFile(tree / "games/g/save/progress"), "level=7\n\n");
  }
}

// The loop the guard once took two minutes and more than a gigabyte to stop.
TEST(RunningScript, RunawayAllocationEndsTheGameAsOutOfMemory) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var a = [];\n"
                 "  while (true) a.push(new Array(1000).fill('x'.repeat(100)).join('') + a.length);\n"
                 "}\n");
  const std::string message = "Script error in 'scripts/main.js', line: 3\n\nout of memory\n";
  RunOptions options;
  options.args = {"-game", "g"};
  options.terminate_on_output = message;
  options.timeout_ms = 60000;  // a few seconds here, longer under the sanitizers
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
}

}  // namespace
}  // namespace talvon
