// Games run by the runtime itself, headless: what a game's script leaves
// behind (its exit message on standard error, its save files).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/BmpWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// Runs games/<name> with -game; an exit message waits for a key, so the run
// is ended (as by closing the window) once the expected text has appeared.
test::RunResult RunGame(const RuntimeTree& tree, const std::string& name, const std::string& wait_for = "") {
  // An empty wait_for is for games that end by themselves; given a text, the caller still has to
  // look for it in the result, since this function checks nothing.
  RunOptions options;
  options.args = {"-game", name};
  options.terminate_on_output = wait_for;
  return tree.Run(options);
}

// One game and the text it must leave on the output. The message serves twice, as the signal to
// end the run and as the text looked for afterwards, so it can be just the stable beginning of
// what is printed. inf_extra goes to WriteGame as further game.inf lines, and name becomes part of
// the test's name, so it has to be unique and made of letters, digits and underscores.
struct MessageCase {
  const char* name;
  std::string script;
  std::string inf_extra;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MessageCase. Failures then print the case's name instead of the bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class GameExitMessage : public testing::TestWithParam<MessageCase> {};

// The exit code is 0 even for a script that failed: an error is told through the message and not
// through the process status, so the text is what tells these cases apart.
TEST_P(GameExitMessage, IsShownAfterTheGame) {
  const MessageCase& c = GetParam();
  RuntimeTree tree;
  tree.WriteGame("g", c.script, c.inf_extra);
  const test::RunResult result = RunGame(tree, "g", c.message);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, GameExitMessage,
    testing::Values(
        MessageCase{"no_game_function", "var x = 1;\n", "", "Error: Game script did not contain the function 'game'"},
        MessageCase{"game_without_value", "var game;\n", "", "Error: Game script did not contain the function 'game'"},
        MessageCase{"syntax_error", "var = ;\nfunction game() {}\n", "",
                    "Script error in 'scripts/main.js', line: 1\n\nSyntaxError"},
        MessageCase{"runtime_error", "function game() {\n  undefinedThing();\n}\n", "",
                    "Script error in 'scripts/main.js', line: 2\n\nReferenceError: undefinedThing is not defined"},
        MessageCase{"missing_script", "", "script=nothing.js\n", "Script error in 'scripts/nothing.js', line: 0"},
        MessageCase{"too_few_arguments", "function game() { ExitMessage(); }\n", "",
                    "Script error in '', line: 0\n\nExitMessage called with less than 1 parameters\n"},
        MessageCase{"exit_message", "function game() { ExitMessage('bye now'); }\n", "", "bye now"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(Game, MissingGameInfGivesEmptyScriptName) {
  RuntimeTree tree;
  // Some file has to be written here so that games/bare exists as a directory; the run then fails
  // for want of a game.inf and not for want of the game. With no script name to add, the path in
  // the message ends at "scripts/".
  tree.Write("games/bare/readme.txt", "no game.inf here");
  const std::string message = "Script error in 'scripts/', line: 0";
  const test::RunResult result = RunGame(tree, "bare", message);
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
}

// -game names the game, and so does a word of its own (a file a desktop
// opens with Talvon); other single-dash words are ignored.
TEST(Game, MinusGameOrAWordOfItsOwnRunsAGame) {
  // The file "ran" tells whether the game was started. A value after -game wins over plain words
  // on either side of it, so "extra" and "more" change nothing. The match is case-sensitive:
  // "-GAME" counts as one more ignored word, which leaves no game to run.
  const struct {
    std::vector<std::string> args;
    bool runs;
  } cases[] = {{{"-game", "g"}, true},
               {{"extra", "-game", "g", "more"}, true},
               {{"-GAME", "-x"}, false},
               {{"g"}, true},
               {{"g", "-game"}, true}};  // the last -game has no value after it
  for (const auto& c : cases) {
    RuntimeTree tree;
    tree.WriteGame("g", "function game() { OpenFile('ran').write('yes', 1); }\n");
    RunOptions options;
    options.args = c.args;
    options.CloseAtFirstFrame();  // the browser shows its list and waits for a key
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(std::filesystem::exists(tree / "games/g/save/ran"), c.runs) << c.args[0];
  }
}

// The case differs in both places: the directory is Mixed but is asked for as "mixed", and the
// file is GAME.INF. A width of 640 proves that the file was read, as a game without a size gets
// 320. The save also lands in the existing Mixed directory, not in a second one spelled as on the
// command line.
TEST(Game, DirectoryAndGameInfAreFoundIgnoringCase) {
  RuntimeTree tree;
  tree.Write("games/Mixed/GAME.INF", "name=Mixed\nscript=main.js\nscreen_width=640\nscreen_height=480\n");
  tree.Write("games/Mixed/scripts/main.js", "function game() { OpenFile('s').write('w', GetScreenWidth()); }\n");
  const test::RunResult result = RunGame(tree, "mixed");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/Mixed/save/s"), "w=640\n\n");
}

// Neither run is given a text to wait for, so a message screen, which waits for a key, would show
// up as a timeout. In the second script ExitMessage comes after Exit(), so it also checks that
// Exit() stops the script at once and doesn't merely ask for an end later.
TEST(Game, ReturningOrExitEndsTheRuntimeWithNothingShown) {
  const struct {
    const char* script;
    const char* never_shown;
  } cases[] = {{"function game() { }\n", "Error"}, {"function game() { Exit(); ExitMessage('never'); }\n", "never"}};
  for (const auto& c : cases) {
    RuntimeTree tree;
    tree.WriteGame("g", c.script);
    const test::RunResult result = RunGame(tree, "g");
    EXPECT_FALSE(result.timed_out) << c.script;
    EXPECT_EQ(result.exit_code, 0) << c.script;
    EXPECT_EQ(result.output.find(c.never_shown), std::string::npos) << result.output;
  }
}

TEST(Game, ScreenTakesTheGameSizeAndReturnsTo320x240) {
  RuntimeTree tree;
  const std::string script =
      "function game() { var f = OpenFile('s'); f.write('w', GetScreenWidth()); "
      "f.write('h', GetScreenHeight()); }\n";
  tree.WriteGame("default", script);
  tree.WriteGame("wide", script, "screen_width=640\nscreen_height=480\n");
  RunOptions options;
  options.env = {{"RECORDING_DRIVER_SCREEN_LOG", tree / "screen.log"}};
  // Both runs add to the same log, so the order of the names matters for the text expected below.
  // The default game opens the driver once; the wide one opens it three times: at 320 x 240 for
  // the start, at 640 x 480 for the game and at 320 x 240 again after it.
  for (const char* game : {"default", "wide"}) {
    options.args = {"-game", game};
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, 0) << result.output;
  }
  EXPECT_EQ(test::ReadFile(tree / "games/default/save/s"), "w=320\nh=240\n\n");
  EXPECT_EQ(test::ReadFile(tree / "games/wide/save/s"), "w=640\nh=480\n\n");
  EXPECT_EQ(test::ReadFile(tree / "screen.log"),
            "InitVideoDriver(1, 320, 240)\nCloseVideoDriver()\n"  // the default game: no switch
            "InitVideoDriver(1, 320, 240)\nCloseVideoDriver()\nInitVideoDriver(1, 640, 480)\n"
            "CloseVideoDriver()\nInitVideoDriver(1, 320, 240)\nCloseVideoDriver()\n");
}

// A size the driver can't open is refused before the switch: the game ends
// with a message and the runtime stays at 320 x 240.
TEST(Game, ScreenSizesOutsideOneTo4096AreRefused) {
  // The limits are tried on both sides: 4096 runs as a width and as a height, while 4097 is
  // refused, and 1 x 1 runs while 0 and a negative height are refused. Each refused case has just
  // one bad dimension, so either one alone must be enough.
  const struct {
    int width, height;
    bool runs;
  } cases[] = {{0, 240, false},  {100000, 240, false}, {320, -5, false}, {4097, 16, false},
               {4096, 16, true}, {16, 4096, true},     {1, 1, true}};
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    RuntimeTree tree;
    tree.WriteGame("g", "function game() { OpenFile('s').write('w', GetScreenWidth()); }\n",
                   "screen_width=" + std::to_string(c.width) + "\nscreen_height=" + std::to_string(c.height) + "\n");
    RunOptions options;
    options.args = {"-game", "g"};
    options.env = {{"RECORDING_DRIVER_SCREEN_LOG", tree / "screen.log"}};
    const std::string message = "Error: Invalid screen size " + size + " in game.inf";
    // Only a refused game stops at a message. One that runs returns from game() and ends by
    // itself, so waiting for a text would be pointless there.
    if (!c.runs) options.terminate_on_output = message;
    const test::RunResult result = tree.Run(options);
    EXPECT_FALSE(result.timed_out) << size;
    EXPECT_EQ(result.exit_code, 0) << size << result.output;
    // Compared in both directions: the message must appear for a refused size and must be absent
    // for an accepted one. The save file below is the opposite sign, since it exists only if the
    // script ran.
    EXPECT_EQ(result.output.find(message) != std::string::npos, !c.runs) << size << result.output;
    EXPECT_EQ(std::filesystem::exists(tree / "games/g/save/s"), c.runs) << size;
    // A single open and close in the log means that the driver was never asked for the bad size,
    // not even in an attempt that was then undone.
    if (!c.runs) {
      EXPECT_EQ(test::ReadFile(tree / "screen.log"), "InitVideoDriver(1, 320, 240)\nCloseVideoDriver()\n") << size;
    }
  }
}

// The first flip of the exit message screen, as the recording driver reports it.
std::string ExitMessageDrawing(const std::string& script) {
  RuntimeTree tree;
  tree.WriteGame("g", script);
  RunOptions options;
  options.args = {"-game", "g"};
  options.env = {{"RECORDING_DRIVER_FLIP_REPORT", "1"}};
  options.terminate_on_output = "FlipScreen drew";
  const std::string output = tree.Run(options).output;
  const size_t at = output.find("FlipScreen drew");
  // Without a report the whole output is returned, so that the failing comparison shows what the
  // run did print. If the line has no newline yet, find gives npos and the count becomes huge,
  // which substr cuts to the end of the string.
  return at == std::string::npos ? output : output.substr(at, output.find('\n', at) - at);
}

TEST(Game, ExitMessageIsDrawnOnTheWholeScreenWhateverTheGameClipped) {
  const std::string exit = "ExitMessage('A message long enough to cover more than one corner of the screen');";
  const std::string plain = ExitMessageDrawing("function game() { " + exit + " }\n");
  const std::string clipped =
      ExitMessageDrawing("function game() { SetClippingRectangle(0, 0, 4, 4); " + exit + " }\n");
  // Equality alone would also hold if both runs drew nothing or both were clipped, so the checks
  // below test the plain drawing by itself. Clipped to the 4 x 4 corner, x + width could not pass
  // 4.
  EXPECT_EQ(clipped, plain);
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(plain.c_str(), "FlipScreen drew (%d, %d, %d, %d)", &x, &y, &width, &height), 4) << plain;
  EXPECT_GT(x + width, 200) << plain;  // the text runs across the screen, far beyond the 4 x 4 corner
  EXPECT_GT(y + height, 12) << plain;  // on more than one line
}

// Two loads fail in a row, and the run waits for the message of the second, which can appear only
// if the first failure let the script go on. The saved value then shows that the script got past
// both.
TEST(Game, FailedLoadsReportButLetTheScriptRunOn) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  SetFont('nope.rfn');\n"
                 "  SetWindowStyle('nope.rws');\n"
                 "  OpenFile('s').write('after', 1);\n"
                 "}\n");
  const std::string message = "Error: Could not load window style 'nope.rws'";
  const test::RunResult result = RunGame(tree, "g", message);
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "after=1\n\n");
}

// Unlike a missing font or window style, a missing image stops the script at the call. OpenFile on
// the same line is never reached, so the save file must not exist at all.
TEST(Game, LoadImageOfAMissingFileEndsTheGame) {
  RuntimeTree tree;
  tree.WriteGame("g", "function game() { LoadImage('Missing.png'); OpenFile('s').write('after', 1); }\n");
  const std::string message = "Error: Could not load image 'Missing.png'";
  const test::RunResult result = RunGame(tree, "g", message);
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
  EXPECT_FALSE(std::filesystem::exists(tree / "games/g/save/s"));
}

TEST(Game, ResourceNamesIgnoreCaseAndBackslashes) {
  RuntimeTree tree;
  const std::string dir = tree.WriteGame("g",
                                         "function game() {\n"
                                         "  var image = LoadImage('Hero.BMP');\n"
                                         "  image.blit(0, 0);\n"
                                         "  SetFont('..\\\\..\\\\..\\\\system\\\\SYSTEM.RFN');\n"
                                         "  OpenFile('s').write('width', StringWidth('a'));\n"
                                         "}\n");
  test::BmpFixture bmp;
  bmp.data = test::BmpRows({{0, 0, 255}});
  const std::vector<uint8_t> bytes = test::EncodeBmp(bmp);
  tree.Write("games/g/images/hero.bmp", std::string(bytes.begin(), bytes.end()));
  // Written so that the fonts directory exists: the file system can't resolve a path that goes
  // through ".." from a directory that isn't there.
  tree.Write("games/g/fonts/readme.txt", "fonts of this game live here");
  const test::RunResult result = RunGame(tree, "g");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
  // Just the key is looked for, because the number depends on the shipped font.
  EXPECT_NE(test::ReadFile(dir + "/save/s").find("width="), std::string::npos);
}

// The type of the default given to read decides the type of the result. With 0 the stored 12 comes
// back as a number, so adding 1 gives 13 where text would give "121"; with '' it comes back as
// text and gives "12x". Written values vary too: 1.5 is stored with six decimals, but 1.5 * 2 is a
// whole number and is stored as 3.
TEST(Game, SaveFilesHoldTypedValues) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var f = OpenFile('save.ini');\n"
                 "  f.write('i', 12); f.write('d', 1.5); f.write('b', true);\n"
                 "  f.write('s', 'text'); f.write('u', undefined);\n"
                 "  var r = OpenFile('read.ini');\n"
                 "  r.write('i', f.read('i', 0) + 1);\n"
                 "  r.write('is', f.read('i', '') + 'x');\n"
                 "  r.write('d', f.read('d', 0.5) * 2);\n"
                 "  r.write('b', f.read('b', false) === true);\n"
                 "  r.write('missing', f.read('nothing', 'fallback'));\n"
                 "}\n");
  const test::RunResult result = RunGame(tree, "g");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/save.ini"), "i=12\nd=1.500000\nb=1\ns=text\nu=undefined\n\n");
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/read.ini"), "i=13\nis=12x\nd=3\nb=1\nmissing=fallback\n\n");
}

TEST(Game, SaveNamesCannotLeaveTheSaveDirectory) {
  // Several ways out are tried: ".." at the start, ".." behind a subdirectory, a backslash as
  // separator, an absolute path, and "out/x", which has no ".." but passes through a symbolic
  // link.
  for (const std::string name : {"../../x", "slots/../../x", "..\\x", "/tmp/talvon-escape", "out/x"}) {
    RuntimeTree tree;
    std::string literal;  // as the script writes it
    // A backslash is doubled for the script's string literal. Left single, the "\x" in the third
    // name would be read as the start of a hexadecimal escape and the script would not compile.
    for (const char c : name) literal += c == '\\' ? std::string("\\\\") : std::string(1, c);
    tree.WriteGame("g", "function game() { OpenFile('" + literal + "').write('k', 1); }\n");
    // The save directory has to be made first, as the link is created inside it and the run would
    // otherwise be the first to need it.
    std::filesystem::create_directories(tree / "games/g/save");
    std::filesystem::create_directories(tree / "outside");
    std::filesystem::create_symlink(tree / "outside", tree / "games/g/save/out");
    const test::RunResult result = RunGame(tree, "g", "Error: Could not open file");
    EXPECT_NE(result.output.find("Error: Could not open file '" + name + "'"), std::string::npos)
        << name << result.output;
    EXPECT_FALSE(std::filesystem::exists(tree / "x"));
    EXPECT_FALSE(std::filesystem::exists(tree / "games/x"));
    EXPECT_FALSE(std::filesystem::exists(tree / "outside/x"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/talvon-escape"));
  }
}

// The script never closes its file, and its loop has no end, so the value can reach the disk only
// as the runtime shuts down. The write must stay before FlipScreen: the window is closed at the
// first frame, and an earlier flip could end the game with nothing written yet.
TEST(Game, ClosingTheWindowDuringAGameWritesItsOpenFiles) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var f = OpenFile('progress');\n"
                 "  f.write('level', 7);\n"
                 "  FlipScreen();\n"
                 "  while (true) Delay(10);\n"
                 "}\n");
  RunOptions options;
  options.args = {"-game", "g"};
  options.CloseAtFirstFrame();
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/progress"), "level=7\n\n");
}

// The shipped demo, replaying a session played under a real X server: a key
// ends the intro, Enter opens the menu and Escape closes it, the party walks
// up the village path into the cave's warp, and Escape ends the game. The
// cave's own script records the visit, so the save shows the warp was taken.
TEST(Game, TheShippedDemoWalksThroughItsWarpIntoTheCave) {
  RuntimeTree tree;
  // The demo is copied so that the run saves into the temporary tree and leaves the shipped files
  // as they are.
  std::filesystem::copy(std::string(TALVON_DIST) + "/games/demo", tree / "games/demo",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(tree / "games/demo/save");  // left by someone who played it
  RunOptions options;
  options.args = {"--headless", "-game", "demo", "--replay", std::string(TALVON_RECORDINGS) + "/demo-walk.txt"};
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // Leaving out the first letter matches both "Error" and "error".
  EXPECT_EQ(result.output.find("rror"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("astray"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/demo/save/world.dat"), "crystal=0\ncave_seen=1\nmap=cave.rmp\n\n");
}

// The shipped reference game, every screen in turn: each screen's calls run
// without an error, the files screen writes its file, and Escape on the map
// ends the game.
TEST(Game, TheShippedReferenceRunsEveryScreen) {
  RuntimeTree tree;
  std::filesystem::copy(std::string(TALVON_DIST) + "/games/reference", tree / "games/reference",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(tree / "games/reference/save");  // left by someone who played it
  RunOptions options;
  options.args = {"-game", "reference"};
  // The pieces are joined into one list, so each but the last needs its trailing space, or two key
  // names would run together. The presses of Down before the first Return of each screen grow from
  // none to six. A change in the order or number of the menu's entries therefore means changing
  // this list.
  options.env = {{"RECORDING_DRIVER_KEYS",
                  "Return Space  Down Return Space  Down Down Return Space  Down Down Down Return Space "
                  "Down Down Down Down Return Escape  Down Down Down Down Down Return Down Return Right Return Space "
                  "Down Down Down Down Down Down Return Return hold:300:Right Escape"}};
  const test::RunResult result = tree.Run(options);
  // No closing of the window is set up, so the game has to leave by its own keys; a screen that
  // swallows one of them can leave it waiting until the time limit.
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output.find("rror"), std::string::npos) << result.output;
  // The whole file is compared, which is why the run must start without a save from an earlier
  // play.
  EXPECT_EQ(test::ReadFile(tree / "games/reference/save/reference.dat"), "runs=1\nname=Talvon\nflag=1\n\n");
  EXPECT_NE(result.output.find("pressed Escape"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace talvon
