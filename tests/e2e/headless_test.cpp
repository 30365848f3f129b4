// Headless runs, as CI checks a game with them: their exit codes, a game that
// waits for a key that no one can press, and --fast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FlicWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// Killed after kill_after_ms when that is not negative.
test::RunResult RunGame(const RuntimeTree& tree, const std::string& script, std::vector<std::string> args,
                        int kill_after_ms = -1) {
  tree.WriteGame("g", script);
  RunOptions options;
  options.args = {"-game", "g"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.kill_after_ms = kill_after_ms;
  return tree.Run(options);
}

// An error of the runtime fails the run as a script error does; the game's
// own message and an ending without one do not.
TEST(Headless, ExitCodesTellHowTheGameEnded) {
  const struct {
    const char* script;
    int exit_code;
    const char* output;
  } cases[] = {
      {"function game() { }\n", 0, ""},
      {"function game() { Exit(); }\n", 0, ""},
      {"function game() { ExitMessage('Thanks for playing'); }\n", 0, "Thanks for playing\n"},
      {"function game() { LoadImage('missing.png'); }\n", 1, "Could not load image 'missing.png'\n"},
      {"function game() { MapEngine(); }\n", 1, "MapEngine() called when no map is loaded.  Use ChangeMap() first.\n"},
      {"function game() { ChangeMap('none.rmp'); MapEngine(); }\n", 1, "Error: Could not load map 'none.rmp'\n"},
      {"function game() { PlayAnimation('none.flc'); }\n", 1, "Could not load animation 'none.flc'\n"},
      {"function game() { null.x; }\n", 1, "TypeError"},
  };
  for (const auto& c : cases) {
    RuntimeTree tree;
    const test::RunResult result = RunGame(tree, c.script, {"--headless"});
    EXPECT_FALSE(result.timed_out) << c.script;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.script << result.output;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << c.script << result.output;
  }
}

// An error in a call nested in the game's (a timer that FlipScreen runs)
// ends the game as each call returns; its stack is written once.
TEST(Headless, AnErrorInANestedCallWritesItsStackOnce) {
  RuntimeTree tree;
  const test::RunResult result = RunGame(tree,
                                         "function game() {\n"
                                         "  setTimeout(function () { null.x; }, 0);\n"
                                         "  Delay(10);\n"
                                         "}\n",
                                         {"--headless"});
  EXPECT_EQ(result.exit_code, 1) << result.output;
  const size_t first = result.output.find("Script error stack:\n");
  ASSERT_NE(first, std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Script error stack:", first + 1), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Script error in 'scripts/main.js', line: 2"), std::string::npos) << result.output;
}

// A throwing async function that nobody awaits fails the run as the same
// error thrown would: its file, line and stack on standard error.
TEST(Headless, AnUnhandledRejectionFailsTheRunWithItsPlaceAndStack) {
  RuntimeTree tree;
  const test::RunResult result = RunGame(tree,
                                         "async function load() {\n"
                                         "  throw new Error('no level');\n"
                                         "}\n"
                                         "function game() {\n"
                                         "  load();\n"
                                         "  FlipScreen();\n"
                                         "  ExitMessage('went on');\n"
                                         "}\n",
                                         {"--headless"});
  EXPECT_EQ(result.exit_code, 1) << result.output;
  EXPECT_NE(result.output.find("Script error stack:\nload@scripts/main.js:2:9\ngame@scripts/main.js:5:3\n"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("Script error in 'scripts/main.js', line: 2\n\nError: no level\n"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("went on"), std::string::npos) << result.output;
}

// A 4 x 3 animation of one black frame, shown over and over until a key.
std::string BlackAnimation() {
  test::FlicFixture f;
  f.frames.push_back({{4, test::FlicPalette({{0, 0, 0}})}, {15, test::FlicByteRun(std::vector<uint8_t>(12), 4, 3)}});
  const std::vector<uint8_t> bytes = test::EncodeFlic(f);
  return std::string(bytes.begin(), bytes.end());
}

const char kNoKeys[] = "Error: The game waits for a key, and a headless run has no keys";

// Runs the wait in a game that has written an open file before it: the run
// must end at the wait, failed, with the file written and nothing of the
// game after the wait.
void ExpectTheWaitEndsTheRun(const std::string& wait, const std::vector<std::string>& args) {
  SCOPED_TRACE(wait);
  RuntimeTree tree;
  tree.Write("games/g/anim/black.flc", BlackAnimation());
  const test::RunResult result = RunGame(
      tree,
      "function game() {\n  var f = OpenFile('s'); f.write('k', 7);\n  " + wait + ";\n  ExitMessage('went on');\n}\n",
      args);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1) << result.output;
  EXPECT_NE(result.output.find(kNoKeys), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("went on"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "k=7\n\n");
}

// Without a replay no key can come: a wait for one ends the run at once,
// failed, with the game's open file written and nothing of the game after it.
TEST(Headless, AWaitForAKeyWithoutAReplayEndsTheRun) {
  const char* const waits[] = {
      "GetKey()",
      "var m = Menu(); m.addItem('a'); m.addItem('b'); m.executeVertical(0, 0, 100, 100, 16)",
      "PlayAnimation('black.flc')",
  };
  for (const char* wait : waits) ExpectTheWaitEndsTheRun(wait, {"--headless"});
}

// A loop that polls for input and shows the same frame over and over (or
// none) ends the run in the same way, after 5 s of the game's clock: on the
// frames' clock of --fast in a moment, in real time after 5 s.
TEST(Headless, APollingLoopWithoutAReplayEndsTheRun) {
  const struct {
    const char* loop;
    bool fast;
  } cases[] = {
      {"while (!KeysLeft()) FlipScreen()", true},
      {"while (!KeysLeft()) FlipScreen()", false},
      {"while (!AnyKeyPressed()) FlipScreen()", true},
      {"while (!KeyPressed(KEY_ENTER)) { ClearScreen(); DrawText(10, 10, 'Press Enter'); FlipScreen(); }", true},
      {"while (!MouseButtonPressed(0)) FlipScreen()", true},
      {"while (GetMouseX() == GetMouseY()) FlipScreen()", true},
      {"while (!KeyPressed(KEY_ESCAPE)) Delay(10)", true},
      {"while (!KeysLeft()) { }", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless"};
    if (c.fast) args.push_back("--fast");
    ExpectTheWaitEndsTheRun(c.loop, args);
  }
}

// What a polling loop shows or waits for tells it from a wait for a key: a
// moving picture, a time-out read from the clock, a pause of still frames
// between two polls. Each runs far past 5 s of the game's clock.
TEST(Headless, APollingLoopThatShowsSomethingNewOrTimesItselfRunsOn) {
  const char* const loops[] = {
      "for (var x = 0; x < 1200 && !KeyPressed(KEY_ESCAPE); ++x) {\n"
      "    ClearScreen(); DrawText(x % 300, 10, 'demo'); FlipScreen();\n  }",
      "var t = GetTime();\n  while (!AnyKeyPressed() && GetTime() - t < 20000) FlipScreen();",
      "KeysLeft();\n  for (var i = 0; i < 1200; ++i) FlipScreen();\n  KeysLeft();",
  };
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    RuntimeTree tree;
    const test::RunResult result =
        RunGame(tree, std::string("function game() {\n  ") + loop + "\n  ExitMessage('ran on');\n}\n",
                {"--headless", "--fast"});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("ran on"), std::string::npos) << result.output;
  }
}

// A replay's keys reach a polling loop however long it has waited for them:
// here 10 s of still frames on the frames' clock.
TEST(Headless, AReplayedGameThatPollsGetsItsKeys) {
  RuntimeTree tree;
  tree.Write("keys.txt", "talvon input 1\n600 601 key-down 13\n600 601 key-up 13\n600 603 end\n");
  const test::RunResult result = RunGame(tree,
                                         "function game() {\n"
                                         "  while (!KeysLeft()) FlipScreen();\n"
                                         "  ExitMessage('key ' + GetKey());\n"
                                         "}\n",
                                         {"--headless", "--fast", "--replay", tree / "keys.txt"});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("key 67"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("astray"), std::string::npos) << result.output;
}

// With a window the exit codes stay as they were: an error ends the runtime
// with 0 once the player has read it.
TEST(Headless, WithAWindowAnErrorStillExitsWithZero) {
  RuntimeTree tree;
  tree.WriteGame("g", "function game() { LoadImage('missing.png'); }\n");
  RunOptions options;
  options.args = {"-game", "g"};
  options.env = {{"RECORDING_DRIVER_KEYS", "Space"}};
  const test::RunResult result = tree.Run(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("Could not load image 'missing.png'"), std::string::npos) << result.output;
}

// A replay brings the keys: a menu takes them at the reads they were
// recorded at. Each frame of a menu waits up to a quarter of a second for a
// message, which a replay never sends (57 frames: 13 s), and the software
// driver holds flips to 60 a second; with --fast neither waits.
TEST(Headless, FastReplaysWaitForNothing) {
  RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n");
  // The menu reads its keys once a frame; each key taken is a read too.
  tree.Write("menu.txt", "talvon input 1\n29 30 key-down 40\n57 60 key-down 13\n177 63 end\n");
  const test::RunResult result = RunGame(tree,
                                         "function game() {\n"
                                         "  var m = Menu(); m.addItem('a'); m.addItem('b'); m.addItem('c');\n"
                                         "  var chosen = m.executeVertical(0, 0, 100, 100, 16);\n"
                                         "  for (var i = 0; i < 120; ++i) FlipScreen();\n"
                                         "  OpenFile('s').write('chosen', chosen + ' ' + GetTime());\n"
                                         "}\n",
                                         {"--headless", "--fast", "--replay", tree / "menu.txt"}, 8000);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output.find("astray"), std::string::npos) << result.output;
  // 177 flips of 16.667 ms on the frame clock, which starts at 1,000,000.
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "chosen=1 1002950\n\n");
}

// A replay that leaves the game waiting for a key at a read where the
// recorded run got none went astray: it gives its next events then, and
// says so, instead of leaving the run to hang.
TEST(Headless, AReplayThatLeavesGetKeyWaitingGivesItsNextKey) {
  RuntimeTree tree;
  tree.Write("late.txt", "talvon input 1\n5 9 key-down 65\n5 9 key-up 65\n5 10 end\n");
  const test::RunResult result = RunGame(tree,
                                         "function game() {\n"
                                         "  FlipScreen();\n"
                                         "  OpenFile('s').write('key', GetKey());\n"
                                         "}\n",
                                         {"--headless", "--replay", tree / "late.txt"});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("The replay went astray: the game waited for a key at frame 1"), std::string::npos)
      << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "key=29\n\n");
}

}  // namespace
}  // namespace talvon
