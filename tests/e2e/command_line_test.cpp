// The runtime's command line, run as a process: its own options, usage errors
// before anything starts, games found by path, and headless runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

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
  EXPECT_EQ(help.output.rfind("Usage: talvon", 0), 0u) << help.output;
  for (const char* option : {"--version", "--fullscreen", "--scale N", "--no-sound", "--headless", "--debug"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
  const test::RunResult version = RunWith(tree, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output.rfind("Talvon ", 0), 0u) << version.output;
  EXPECT_FALSE(std::filesystem::exists(tree / "screen.log"));
}

// Usage errors end the runtime with code 2 before a window opens.
TEST(CommandLine, UsageErrorsExitWithTwoBeforeAWindow) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "talvon: unknown option '--bogus'\nUsage: talvon"},
      {{"-game", "g", "--scale", "zero"}, "talvon: bad value 'zero' for option '--scale'\nUsage: talvon"},
      {{"-game", "nosuch"}, "Error: No game 'nosuch' in games/\n"},
      {{"-game", "g/scripts/main.js"}, "Error: No game 'g/scripts/main.js' in games/\n"},
  };
  for (const auto& c : cases) {
    RuntimeTree tree;
    tree.WriteGame("g", "function game() { }\n");
    const test::RunResult result = RunWith(tree, c.args);
    EXPECT_EQ(result.exit_code, 2) << result.output;
    EXPECT_EQ(result.output.rfind(c.message, 0), 0u) << result.output;
    EXPECT_FALSE(std::filesystem::exists(tree / "screen.log")) << c.message;
  }
}

TEST(CommandLine, GameIsFoundByPathAnywhere) {
  RuntimeTree tree;
  test::TempDir elsewhere;
  elsewhere.Write("my game/game.inf", "name=mine\nscript=main.js\n");
  elsewhere.Write("my game/scripts/main.js", "function game() { OpenFile('ran').write('yes', 1); }\n");
  const std::string absolute = elsewhere / "my game";
  const std::string relative = std::filesystem::relative(absolute).string();
  for (const std::string& path : {absolute, relative}) {
    std::filesystem::remove_all(absolute + "/save");
    const test::RunResult result = RunWith(tree, {"-game", path});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(test::ReadFile(absolute + "/save/ran"), "yes=1\n\n") << path;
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
      {"function inner() { null.x; }\nfunction game() {\n  inner();\n}\n", 1,
       {"Script error stack:\ninner@scripts/main.js:1:20\ngame@scripts/main.js:3:3\n",
        "Script error in 'scripts/main.js', line: 1\n\nTypeError: null has no properties\n"}},
      {"function game() { throw 'a string'; }\n", 1, {"Script error in 'scripts/main.js', line: 1"}},
      {"function game( {\n", 1, {"SyntaxError"}},
  };
  for (const auto& c : cases) {
    RuntimeTree tree;
    tree.WriteGame("g", c.script);
    const test::RunResult result = RunWith(tree, {"--headless", "-game", "g"});
    EXPECT_FALSE(result.timed_out) << c.script;
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    size_t at = 0;
    for (const std::string& text : c.output) {
      const size_t found = result.output.find(text, at);
      EXPECT_NE(found, std::string::npos) << "missing \"" << text << "\" in:\n" << result.output;
      if (found != std::string::npos) at = found;
    }
  }
}

}  // namespace
}  // namespace talvon
