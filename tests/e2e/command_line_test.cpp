// The runtime's command line, run as a process: its own options, usage errors
// before anything starts, games found by path, and headless runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// The screen log goes into the tree with every run, so a test can take the file's absence as the
// sign that no window was opened.
test::RunResult RunWith(const RuntimeTree& tree, std::vector<std::string> args) {
  RunOptions options;
  options.args = std::move(args);
  options.env = {{"RECORDING_DRIVER_SCREEN_LOG", tree / "screen.log"}};
  return tree.Run(options);
}

TEST(CommandLine, HelpAndVersionAnswerWithoutStarting) {
  RuntimeTree tree;
  const test::RunResult help = RunWith(tree, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // rfind with position 0 matches at the very start or not at all, so anything printed ahead of
  // the usage text fails the check.
  EXPECT_EQ(help.output.rfind("Usage: talvon", 0), 0u) << help.output;
  for (const char* option :
       {"--version", "--fullscreen", "--scale N", "--no-sound", "--headless", "--fast", "--debug"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
  const test::RunResult version = RunWith(tree, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output.rfind("Talvon ", 0), 0u) << version.output;
  // Both runs share the tree, so this one check covers --help and --version alike.
  EXPECT_FALSE(std::filesystem::exists(tree / "screen.log"));
}

// Usage errors end the runtime with code 2 before a window opens.
TEST(CommandLine, UsageErrorsExitWithTwoBeforeAWindow) {
  // The messages are compared as prefixes. The first two stop where the usage text begins; those
  // marked true get the searched directories appended in the loop, because the tree's path isn't
  // known until the tree is made. The last case passes the game without -game.
  const struct {
    std::vector<std::string> args;
    std::string message;
    bool names_the_directories_searched = false;
  } cases[] = {
      {{"--bogus"}, "talvon: unknown option '--bogus'\nUsage: talvon"},
      {{"-game", "g", "--scale", "zero"}, "talvon: bad value 'zero' for option '--scale'\nUsage: talvon"},
      {{"-game", "nosuch"}, "Error: No game 'nosuch' in ", true},
      {{"-game", "g/scripts/main.js"}, "Error: No game 'g/scripts/main.js' in ", true},
      {{"nosuch.talvon"}, "Error: No game 'nosuch.talvon' in ", true},
  };
  for (const auto& c : cases) {
    RuntimeTree tree;
    // With g in place, the bad --scale value is the sole mistake in its case, and
    // g/scripts/main.js names a file that exists but is neither a directory nor an archive.
    tree.WriteGame("g", "function game() { }\n");
    const test::RunResult result = RunWith(tree, c.args);
    EXPECT_EQ(result.exit_code, 2) << result.output;
    // The slash binds tighter than the plus, so this joins two full paths with " or ": the
    // player's games directory first, then the runtime's, the order in which they are searched.
    // The newline after the last one pins the end of the message.
    const std::string message =
        c.message +
        (c.names_the_directories_searched ? tree / ".player/data/talvon/games or " + (tree / "games\n") : "");
    EXPECT_EQ(result.output.rfind(message, 0), 0u) << result.output;
    EXPECT_FALSE(std::filesystem::exists(tree / "screen.log")) << c.message;
  }
}

TEST(CommandLine, GameIsFoundByPathAnywhere) {
  RuntimeTree tree;
  test::TempDir elsewhere;
  elsewhere.Write("my game/game.inf", "name=mine\nscript=main.js\n");
  elsewhere.Write("my game/scripts/main.js", "function game() { OpenFile('ran').write('yes', 1); }\n");
  const std::string absolute = elsewhere / "my game";
  // This is relative to the test's own working directory. The runtime changes to its own directory
  // early in its start, so the path must be resolved against the one it was started from.
  const std::string relative = std::filesystem::relative(absolute).string();
  for (const std::string& path : {absolute, relative}) {
    // Without this, the file saved in the first pass would satisfy the check in the second even if
    // the game had not run.
    std::filesystem::remove_all(absolute + "/save");
    const test::RunResult result = RunWith(tree, {"-game", path});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(test::ReadFile(absolute + "/save/ran"), "yes=1\n\n") << path;
  }
}

// Output 1 opens SDL's disk device, which writes the mixed sound to a file;
// --no-sound keeps the device closed for that run.
TEST(CommandLine, NoSoundOpensNoDevice) {
  // The pass without the option is the control: it proves that the sound file does appear, which
  // gives its absence in the quiet pass a meaning.
  for (const bool quiet : {false, true}) {
    RuntimeTree tree;
    tree.WriteGame("g", "function game() { }\n");
    RunOptions options;
    options.args = {"-game", "g"};
    if (quiet) options.args.push_back("--no-sound");
    options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", tree / "sound.raw"}};
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(std::filesystem::exists(tree / "sound.raw"), !quiet);
  }
}

// Headless, nothing waits for a key: the exit message goes to standard error
// and the run ends; a script error ends it with code 1 and its stack.
TEST(CommandLine, HeadlessRunsEndByThemselves) {
  const struct {
    const char* script;
    int exit_code;
    std::vector<std::string> output;  // in this order
  } cases[] = {
      {"function game() { ExitMessage('bye'); }\n", 0, {"bye\n"}},
      {"function inner() { null.x; }\nfunction game() {\n  inner();\n}\n",
       1,
       {"Script error stack:\ninner@scripts/main.js:1:20\ngame@scripts/main.js:3:3\n",
        "Script error in 'scripts/main.js', line: 1\n\nTypeError: can't access property \"x\" of null\n"}},
      {"function game() { throw 'a string'; }\n", 1, {"Script error in 'scripts/main.js', line: 1"}},
      {"function game( {\n", 1, {"SyntaxError"}},
  };
  for (const auto& c : cases) {
    RuntimeTree tree;
    tree.WriteGame("g", c.script);
    const test::RunResult result = RunWith(tree, {"--headless", "-game", "g"});
    EXPECT_FALSE(result.timed_out) << c.script;
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    // The search for a text starts where the one before it was found, which enforces the order. A
    // missing text leaves the position alone, so the texts after it are still looked for and
    // reported.
    size_t at = 0;
    for (const std::string& text : c.output) {
      const size_t found = result.output.find(text, at);
      EXPECT_NE(found, std::string::npos) << "missing \"" << text << "\" in:\n" << result.output;
      if (found != std::string::npos) at = found;
    }
  }
}

// Frames count from 1 with every flip; the file holds the frame as drawn.
TEST(CommandLine, ScreenshotAtSavesThatFrame) {
  RuntimeTree tree;
  // The colour tells the frames apart: frame i has red 40 * i and blue 255 - i. Frame 3 is
  // therefore 120 and 252, while a count off by one would give 80 and 253 or 160 and 251.
  tree.WriteGame("g",
                 "function game() {\n"
                 "  for (var i = 1; i <= 5; ++i) { ApplyColorMask(Color(i * 40, 0, 255 - i)); FlipScreen(); }\n"
                 "}\n");
  const test::RunResult shot = RunWith(tree, {"--headless", "-game", "g", "--screenshot-at", "3:" + tree / "f3.png"});
  EXPECT_EQ(shot.exit_code, 0) << shot.output;
  Image32 frame;
  ASSERT_TRUE(frame.Load(host::GameFiles(), tree / "f3.png")) << shot.output;
  ASSERT_EQ(frame.GetWidth(), 320);
  ASSERT_EQ(frame.GetHeight(), 240);
  // Opposite corners show that the file holds the full 320 x 240 frame.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 239}}) {
    const RGBA pixel = frame.GetPixel(x, y);
    EXPECT_EQ(pixel.red, 120);
    EXPECT_EQ(pixel.green, 0);
    EXPECT_EQ(pixel.blue, 252);
    EXPECT_EQ(pixel.alpha, 255);
  }
  // The script flips five times, so frame 6 doesn't come. This run also covers the spelling of the
  // option with an equals sign.
  const test::RunResult late = RunWith(tree, {"--headless", "-game", "g", "--screenshot-at=6:" + tree / "f6.png"});
  EXPECT_NE(late.output.find("Frame 6 was never shown: no screenshot was saved\n"), std::string::npos) << late.output;
  EXPECT_FALSE(std::filesystem::exists(tree / "f6.png"));
}

// The exit message screen is the game's first frame when it flipped none;
// --debug draws the error's stack under the message.
TEST(CommandLine, DebugKeepsTheStackOnScreen) {
  // Indexed by debug: 0 counts the rows without the option, 1 those with it.
  int lit_rows[2] = {};
  for (const bool debug : {false, true}) {
    RuntimeTree tree;
    // Three nested calls put three functions on the stack: a, b and game.
    tree.WriteGame("g", "function a() { null.x; }\nfunction b() { a(); }\nfunction game() { b(); }\n");
    RunOptions options;
    options.args = {"-game", "g", "--screenshot-at", "1:" + tree / "exit.png"};
    if (debug) options.args.push_back("--debug");
    options.kill_on_file = "exit.png";  // the screen waits for a key
    const test::RunResult result = tree.Run(options);
    // The stack reaches the output in both passes; what --debug changes is the screen, which the
    // captured frame shows.
    EXPECT_NE(result.output.find("a@scripts/main.js:1:"), std::string::npos) << result.output;
    Image32 frame;
    ASSERT_TRUE(frame.Load(host::GameFiles(), tree / "exit.png")) << result.output;
    for (int y = 0; y < frame.GetHeight(); ++y) {
      for (int x = 0; x < frame.GetWidth(); ++x) {
        // One lit pixel counts the row and ends its scan, so the total measures how many rows the
        // text covers, not how dense it is.
        if (frame.GetPixel(x, y).red > 0) {
          ++lit_rows[debug];
          break;
        }
      }
    }
  }
  // This keeps a blank first capture from making the comparison below pass too easily.
  EXPECT_GT(lit_rows[0], 0);
  EXPECT_GT(lit_rows[1], lit_rows[0]);  // three more lines of text
}

}  // namespace
}  // namespace talvon
