// Recorded input and its replay, in the runtime itself: a session recorded
// while the recording driver plays replays headless to the same frames and
// saves; a hand-written recording reaches the game at the reads it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "support/DriverFrame.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

test::RunResult RunHeadless(const RuntimeTree& tree, std::vector<std::string> args) {
  RunOptions options;
  options.args = {"--headless", "-game", "g"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  return tree.Run(options);
}

// The frame of the first line of the recording that ends with line_end.
unsigned long FrameOf(const std::string& recording, const std::string& line_end) {
  std::istringstream lines(recording);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() >= line_end.size() && line.compare(line.size() - line_end.size(), line_end.size(), line_end) == 0)
      return std::stoul(line);
  }
  return 0;
}

void CopyDemo(const RuntimeTree& tree) {
  std::filesystem::copy(std::string(TALVON_DIST) + "/games/demo", tree / "games/demo",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(tree / "games/demo/save");  // left by someone who played it
}

// The demo played by the recording driver (a key ends the intro, the party
// walks up towards the cave, Escape ends the game), then
// replayed headless from a fresh copy: the same save, and the frame the
// driver saw when it pressed Escape is the replay's frame of that number.
TEST(RecordedInput, ADemoSessionReplaysToTheSameSaveAndFrame) {
  RuntimeTree tree;
  CopyDemo(tree);
  RunOptions record;
  record.args = {"-game", "demo", "--record", tree / "walk.txt"};
  record.env = {{"RECORDING_DRIVER_KEYS", "Space hold:1800:Up Escape"}, {"RECORDING_DRIVER_KEY_FRAMES", tree.Path()}};
  const test::RunResult recorded = tree.Run(record);
  ASSERT_EQ(recorded.exit_code, 0) << recorded.output;
  const std::string walk = test::ReadFile(tree / "walk.txt");
  EXPECT_EQ(walk.rfind("talvon input 1\n", 0), 0u) << walk;
  EXPECT_NE(walk.find(" key-down 38\n"), std::string::npos) << walk;
  EXPECT_NE(walk.find(" end\n"), std::string::npos) << walk;
  // How far the walk goes depends on how fast the machine ran it; the
  // replay must go exactly as far.
  const std::string saved = test::ReadFile(tree / "games/demo/save/world.dat");
  ASSERT_NE(saved.find("map="), std::string::npos) << saved;

  const unsigned long escape = FrameOf(walk, " key-down 27");
  ASSERT_GT(escape, 0u) << walk;
  std::filesystem::remove_all(tree / "games/demo/save");
  RunOptions replay;
  replay.args = {"--headless",
                 "-game",
                 "demo",
                 "--replay",
                 tree / "walk.txt",
                 "--screenshot-at",
                 std::to_string(escape) + ":" + tree / "replayed.png"};
  const test::RunResult replayed = tree.Run(replay);
  EXPECT_EQ(replayed.exit_code, 0) << replayed.output;
  EXPECT_EQ(replayed.output.find("astray"), std::string::npos) << replayed.output;
  EXPECT_EQ(test::ReadFile(tree / "games/demo/save/world.dat"), saved);

  const test::DriverFrame seen = test::ReadDriverFrame(tree / "key3.ppm");
  Image32 frame;
  ASSERT_TRUE(frame.Load(host::GameFiles(), tree / "replayed.png")) << replayed.output;
  ASSERT_EQ(frame.GetWidth(), seen.width);
  ASSERT_EQ(frame.GetHeight(), seen.height);
  int differing = 0;
  for (int y = 0; y < seen.height; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      const RGBA a = seen.At(x, y);
      const RGBA b = frame.GetPixel(x, y);
      differing += a.red != b.red || a.green != b.green || a.blue != b.blue;
    }
  }
  EXPECT_EQ(differing, 0);
}

// Each read of input counts (KeyPressed brings the state up to date and
// reads it: two reads): a key that
// went down at read 5 is first seen there, a stick direction likewise.
TEST(RecordedInput, AReplayDeliversEachEventAtItsRead) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var log = '';\n"
                 "  for (var i = 0; i < 6; ++i) {\n"
                 "    log += KeyPressed(KEY_UP) ? 1 : 0;\n"
                 "    FlipScreen();\n"
                 "  }\n"
                 "  OpenFile('log').write('up', log);\n"
                 "}\n");
  tree.Write("input.txt", "talvon input 1\n2 5 key-down 38\n4 9 key-up 38\n5 11 stick 0 -1\n6 13 end\n");
  const test::RunResult result = RunHeadless(tree, {"--replay", tree / "input.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output.find("astray"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/log"), "up=001101\n\n");
}

// A tap shorter than a frame, as tools that type send keys (down and up at
// once), reaches a game that latches taps and polls KeyPressed once a frame:
// pressed by the recording driver, and replayed from a recording that has
// both at one read.
TEST(RecordedInput, ATapShorterThanAFrameIsSeenByKeyPressed) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var frames = 0;\n"
                 "  while (!KeyPressed(KEY_SPACE)) { FlipScreen(); ++frames; }\n"
                 "  OpenFile('log').write('seen', frames > 0);\n"
                 "}\n",
                 "latch_taps=1\n");
  RunOptions pressed;
  pressed.args = {"-game", "g"};
  pressed.env = {{"RECORDING_DRIVER_KEYS", "tap:Space"}};
  const test::RunResult tapped = tree.Run(pressed);
  EXPECT_FALSE(tapped.timed_out);
  EXPECT_EQ(tapped.exit_code, 0) << tapped.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/log"), "seen=1\n\n");

  std::filesystem::remove_all(tree / "games/g/save");
  tree.Write("tap.txt", "talvon input 1\n3 7 key-down 32\n3 7 key-up 32\n3 9 end\n");
  const test::RunResult replayed = RunHeadless(tree, {"--replay", tree / "tap.txt"});
  EXPECT_EQ(replayed.exit_code, 0) << replayed.output;
  EXPECT_EQ(replayed.output.find("astray"), std::string::npos) << replayed.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/log"), "seen=1\n\n");
}

// Recorded and replayed runs see a clock driven by the frames and the same
// random numbers: two replays of the same (empty) recording write the same.
TEST(RecordedInput, TheClockAndRandomNumbersRepeat) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var t0 = GetTime();\n"
                 "  FlipScreen(); FlipScreen(); FlipScreen();\n"
                 "  var t1 = GetTime();\n"
                 "  Delay(100);\n"
                 "  var t2 = GetTime();\n"
                 "  OpenFile('times').write('t', (t1 - t0) + ' ' + (t2 - t1) + ' ' + Math.random());\n"
                 "}\n");
  tree.Write("none.txt", "talvon input 1\n");
  std::string first;
  for (int run = 0; run < 2; ++run) {
    const test::RunResult result = RunHeadless(tree, {"--replay", tree / "none.txt"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const std::string times = test::ReadFile(tree / "games/g/save/times");
    EXPECT_EQ(times.rfind("t=50 100 0.", 0), 0u) << times;  // three refreshes of 16.7 ms
    if (run == 0) first = times;
    EXPECT_EQ(times, first);
  }
}

// A recording of only its header (a run that read no input) gives nothing,
// at whichever frame the game first reads, and ends there headless.
TEST(RecordedInput, AReplayOfOnlyTheHeaderGivesNothingAndGoesNowhereAstray) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  FlipScreen(); FlipScreen(); FlipScreen();\n"
                 "  var log = OpenFile('log'); log.write('read', 'begun');\n"
                 "  if (KeysLeft() || AnyKeyPressed()) log.write('read', 'a key');\n"
                 "}\n");
  tree.Write("none.txt", "talvon input 1\n");
  const test::RunResult result = RunHeadless(tree, {"--replay", tree / "none.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output.find("astray"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("The replayed input ended at frame 3\n"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/log"), "read=begun\n\n");
}

// A recording that can't be used ends the run before it starts, saying why.
TEST(RecordedInput, UnusableRecordingsAreRefusedByName) {
  struct Case {
    const char* contents;  // null: no file
    const char* reason;
  };
  const Case cases[] = {
      {nullptr, "it cannot be opened"},
      {"talvon input 2\n", "it does not start with 'talvon input 1'"},
      {"talvon input 1\n1 1 jump 3\n", "line 2: unknown event 'jump'"},
      {"talvon input 1\n1 1 key-down 300\n", "line 2: bad values for 'key-down'"},
      {"talvon input 1\n1 1 button-down 3\n", "line 2: bad values for 'button-down'"},
      {"talvon input 1\n1 1 stick 2 0\n", "line 2: bad values for 'stick'"},
      {"talvon input 1\n1 1 mouse 1 2 3\n", "line 2: bad values for 'mouse'"},
      {"talvon input 1\n\n1 x key-down 3\n", "line 3: expected a frame, a read and an event"},
      {"talvon input 1\n5 5 key-down 3\n4 6 key-up 3\n", "line 3: goes back in time"},
  };
  RuntimeTree tree;
  tree.WriteGame("g", "function game() { }\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::filesystem::remove(tree / "input.txt");
    if (c.contents) tree.Write("input.txt", c.contents);
    const test::RunResult result = RunHeadless(tree, {"--replay", tree / "input.txt"});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(
        result.output.find("Error: Could not replay the input file '" + tree / "input.txt" + "': " + c.reason + "\n"),
        std::string::npos)
        << result.output;
  }
  const test::RunResult both = RunHeadless(tree, {"--record", "a", "--replay", "b"});
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_NE(both.output.find("--record and --replay can't be used together"), std::string::npos) << both.output;
}

}  // namespace
}  // namespace talvon
