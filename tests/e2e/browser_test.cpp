// The game browser in the runtime itself, headless: the recording driver
// presses the keys, each once the screen has settled, and keeps the frame
// the player saw at each press.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "resources/Font.h"
#include "shell/CommandLine.h"
#include "support/DriverFrame.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

// For what is only read, never drawn: no driver makes its images.
const VideoDriver kNoDriver;

using test::RunOptions;
using test::RuntimeTree;

// A game whose exit message names it, in games/<directory>.
void WriteNamedGame(const RuntimeTree& tree, const std::string& directory, const std::string& name,
                    const std::string& inf_extra = "") {
  tree.Write("games/" + directory + "/game.inf", "name=" + name + "\nscript=main.js\n" + inf_extra);
  tree.Write("games/" + directory + "/scripts/main.js", "function game() { ExitMessage('ran ' + '" + name + "'); }\n");
}

test::RunResult RunPressing(const RuntimeTree& tree, const std::string& keys) {
  RunOptions options;
  options.env = {{"RECORDING_DRIVER_KEYS", keys}, {"RECORDING_DRIVER_KEY_FRAMES", tree.Path()}};
  return tree.Run(options);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool IsWhite(RGBA p) { return p.red > 200 && p.green > 200 && p.blue > 200; }
bool IsGold(RGBA p) { return p.red > 170 && p.green > 110 && p.blue < 130; }

// The list keeps the runtime's own behaviour whatever a game it ran asked
// for: after Alpha, whose menus wrap and whose taps latch, Up on the first
// name stays there, Down on the last stays there, and gamma sees a tap only
// in its key queue.
TEST(Browser, ListsGamesByNameIgnoringCaseRunsTheChosenOneAndComesBack) {
  RuntimeTree tree;
  WriteNamedGame(tree, "b", "beta");
  WriteNamedGame(tree, "a", "Alpha", "menu_wrap=1\nlatch_taps=1\n");
  WriteNamedGame(tree, "g", "gamma", "screen_width=640\nscreen_height=480\n");
  tree.Write("games/g/scripts/main.js",
             "function game() {\n"
             "  var pressed = false;\n"
             "  do { FlipScreen(); pressed = pressed || KeyPressed(KEY_X); } while (!KeysLeft());\n"
             "  ExitMessage('ran gamma, the tap ' + (pressed ? 'pressed' : 'queued'));\n"
             "}\n");
  WriteNamedGame(tree, ".h", "Hidden");  // would come last, after gamma
  // The intro; Alpha, the first; its exit message; Up, then Alpha again;
  // its exit message; three down to the last (gamma, at 640 x 480); a tap;
  // its exit message; leaving the list.
  const test::RunResult result =
      RunPressing(tree, "Space Return Space Up Return Space Down Down Down Return tap:X Space Escape");
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(Count(result.output, "RecordingDriver pressed"), 13u) << result.output;
  EXPECT_EQ(Count(result.output, "ran Alpha"), 2u) << result.output;
  EXPECT_NE(result.output.find("ran gamma, the tap queued"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("ran beta"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("ran Hidden"), std::string::npos) << result.output;
  // The list came back at 320 x 240 after the 640 x 480 game.
  const test::DriverFrame last = test::ReadDriverFrame(tree / "key13.ppm");
  EXPECT_EQ(last.width, 320);
  EXPECT_EQ(last.height, 240);
}

// Keys that go down and up at once, as tools that type send them, while the
// still screens sleep between frames.
TEST(Browser, TappedKeysReachTheExitMessageAndTheList) {
  RuntimeTree tree;
  WriteNamedGame(tree, "a", "Alpha");
  const test::RunResult result = RunPressing(tree, "tap:Space tap:Return tap:Space tap:Escape");
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("ran Alpha"), std::string::npos) << result.output;
}

// The header's red "Talvon" and version, in the system font, end where
// "Talvon VERSION" (as --version gives it) ends.
TEST(Browser, TheHeaderShowsTheRuntimesOwnVersion) {
  RuntimeTree tree;
  WriteNamedGame(tree, "a", "Alpha");
  const test::RunResult result = RunPressing(tree, "Space Escape");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  Font font(kNoDriver);
  ASSERT_TRUE(font.Load(host::GameFiles(), tree / "system/system.rfn"));
  const int version_x = 8 + font.StringWidth("Talvon ");
  const int end_x = 8 + font.StringWidth("Talvon " + VersionNumber());
  const test::DriverFrame list = test::ReadDriverFrame(tree / "key2.ppm");
  ASSERT_EQ(list.width, 320) << result.output;
  const auto is_red = [](RGBA p) { return p.red > 200 && p.green < 80 && p.blue < 80; };
  int right = -1;
  for (int x = 0; x < list.width; ++x)
    if (list.Any(x, 8, 1, font.GetHeight(), is_red)) right = x;
  EXPECT_TRUE(list.Any(version_x, 8, end_x - version_x, font.GetHeight(), is_red));
  EXPECT_LT(right, end_x);
  EXPECT_GE(right, end_x - font.StringWidth("0"));
}

TEST(Browser, TenNamesShowAtATimeWithTheDownArrowForMore) {
  for (int games : {10, 11}) {
    RuntimeTree tree;
    for (int i = 1; i <= games; ++i)
      WriteNamedGame(tree, "game" + std::to_string(i), "Game " + std::to_string(100 + i));
    const test::RunResult result = RunPressing(tree, "Space Escape");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const test::DriverFrame list = test::ReadDriverFrame(tree / "key2.ppm");
    ASSERT_EQ(list.width, 320) << result.output;
    for (int row = 0; row < 10; ++row) {
      EXPECT_TRUE(list.Any(32, 64 + 16 * row, 200, 16, IsWhite)) << games << " games, row " << row;
    }
    // The arrows sit at the right of the window (x 16 to 304, y 64 to 224).
    EXPECT_FALSE(list.Any(284, 64, 20, 10, IsGold)) << games << " games";
    EXPECT_EQ(list.Any(284, 214, 20, 10, IsGold), games > 10) << games << " games";
    EXPECT_TRUE(list.Any(16, 64, 12, 14, IsGold)) << "the selection arrow";
  }
}

TEST(Browser, WithoutGamesTheErrorShowsUntilTheFirstKeyEndsTheRuntime) {
  for (bool games_directory : {true, false}) {
    RuntimeTree tree;
    tree.Write("games/empty/readme.txt", "not a game");
    if (!games_directory) std::filesystem::remove_all(tree / "games");  // the runtime's own directory is listed
    const test::RunResult result = RunPressing(tree, "Space Space");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("Error: No games detected"), std::string::npos) << result.output;
    EXPECT_EQ(Count(result.output, "RecordingDriver pressed"), 2u) << result.output;
    EXPECT_TRUE(test::ReadDriverFrame(tree / "key2.ppm").Any(8, 8, 100, 12, IsWhite));
  }
}

struct MissingCase {
  const char* file;
  const char* message;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.file; }

class BrowserMissing : public testing::TestWithParam<MissingCase> {};

TEST_P(BrowserMissing, SystemResourceEndsTheRuntimeWithItsMessage) {
  RuntimeTree tree;
  WriteNamedGame(tree, "a", "Alpha");
  std::filesystem::remove(tree / (std::string("system/") + GetParam().file));
  const test::RunResult result = RunPressing(tree, "Space");
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1) << result.output;
  EXPECT_NE(result.output.find(GetParam().message), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Files, BrowserMissing,
                         testing::Values(MissingCase{"intro.png", "Error: Could not load intro image"},
                                         MissingCase{"intro.wav", "Error: Could not load intro sound"},
                                         MissingCase{"system.rfn", "Error: Could not load system font"},
                                         MissingCase{"system.rws", "Error: Could not load system window style"},
                                         MissingCase{"arrow.png", "Error: Could not load system arrow"},
                                         MissingCase{"up_arrow.png", "Error: Could not load system up arrow"},
                                         MissingCase{"down_arrow.png", "Error: Could not load system down arrow"}),
                         [](const testing::TestParamInfo<MissingCase>& info) {
                           std::string name = info.param.file;
                           name[name.find('.')] = '_';
                           return name;
                         });

}  // namespace
}  // namespace talvon
