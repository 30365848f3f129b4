// What a game puts in its messages reaches the player's terminal shown, not
// obeyed: no escape sequence of a game's sets the terminal's title or the
// clipboard.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace talvon
