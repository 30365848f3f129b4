// What a game puts in its messages reaches the player's terminal shown, not
// obeyed: no escape sequence of a game's sets the terminal's title or the
// clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/MapGameWriter.h"
#include "support/RuntimeTree.h"

namespace talvon {
namespace {

// OSC 52 writes the clipboard, OSC 0 the title; both end with BEL.
const std::string kSequences = "'\\x1b]52;c;cm0gLXJmIH4=\\x07\\x1b]0;title\\x07'";

TEST(TerminalOutput, AGameCannotSendEscapeSequences) {
  const struct {
    const char* name;
    std::string script_file;
    std::string script;
    int exit_code;
  } cases[] = {
      {"exit message", "main.js", "function game() { ExitMessage(" + kSequences + "); }\n", 0},
      {"thrown error", "main.js", "function game() { throw new Error(" + kSequences + "); }\n", 1},
      // The file's name is in the error's text and in every frame of its stack.
      {"script file name", "\x1b]0;title\x07.js", "function f() { null.x; }\nfunction game() { f(); }\n", 1},
  };
  for (const auto& c : cases) {
    test::RuntimeTree tree;
    tree.WriteGame("g", "", "script=" + c.script_file + "\n");
    tree.Write("games/g/scripts/" + c.script_file, c.script);
    test::RunOptions options;
    options.args = {"--headless", "-game", "g"};
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << ":\n" << result.output;
    EXPECT_NE(result.output.find("\\e]0;title\\x07"), std::string::npos) << c.name << ":\n" << result.output;
    EXPECT_EQ(result.output.find_first_of("\x1b\x07"), std::string::npos) << c.name << ":\n" << result.output;
  }
}

// Names from the command line and from files, quoted in the messages of the
// runtime, config and talvon-tool, reach the terminal shown, not obeyed.
TEST(TerminalOutput, OutsideTextInTheProgramsMessagesIsShownNotObeyed) {
  const std::string title = "\x1b]0;PWN\x07";
  const std::string shown = "\\e]0;PWN\\x07";
  test::RuntimeTree tree;
  tree.WriteGame("g", "function game() { FlipScreen(); }\n");
  for (const char* tool : {"config", "talvon-tool"}) {
    std::filesystem::create_hard_link(std::string(TALVON_DIST) + "/" + tool, tree / tool);
  }
  test::MapFixture map = test::FieldMap(20, 15, 8, 8);
  map.music = title + ".mid";
  tree.Write("m.rmp", test::AsBytes(test::EncodeMap(map)));
  const struct {
    const char* program;
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  } cases[] = {
      {"talvon", {"-game", title}, 2, "Error: No game '" + shown + "' in "},
      {"talvon", {"-game", "g", "--scale", title}, 2, "talvon: bad value '" + shown + "' for option '--scale'\n"},
      {"talvon", {"--" + title}, 2, "talvon: unknown option '--" + shown + "'\n"},
      {"talvon",
       {"--headless", "-game", "g", "--replay", tree / (title + ".txt")},
       2,
       "Error: Could not replay the input file '" + tree / (shown + ".txt") + "'"},
      {"talvon",
       {"--headless", "-game", "g", "--screenshot-at", "1:" + tree / ("none/" + title + ".png")},
       0,
       "Could not save frame 1 as " + tree / ("none/" + shown + ".png")},
      {"config", {"--joystick", title}, 2, "config: bad option --joystick " + shown + " (see --help)\n"},
      {"config", {"--output", tree / ("none/" + title)}, 1, "config: could not write " + tree / ("none/" + shown)},
      {"talvon-tool", {title}, 2, "talvon-tool: unknown subcommand '" + shown + "'\n"},
      {"talvon-tool", {"info", tree / "m.rmp"}, 0, "music: '" + shown + ".mid'\n"},
  };
  for (const auto& c : cases) {
    test::RunOptions options;
    options.program = c.program;
    options.args = c.args;
    const test::RunResult result = tree.Run(options);
    const std::string what = std::string(c.program) + " " + c.message;
    EXPECT_EQ(result.exit_code, c.exit_code) << what << ":\n" << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << what << ":\n" << result.output;
    EXPECT_EQ(result.output.find_first_of("\x1b\x07"), std::string::npos) << what << ":\n" << result.output;
  }
}

}  // namespace
}  // namespace talvon
