// Games run by the runtime itself, headless: what a game's script leaves
// behind (its exit message on standard error, its save files).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// Runs games/<name> with -game; an exit message waits for a key, so the run
// is ended (as by closing the window) once the expected text has appeared.
test::RunResult RunGame(const RuntimeTree& tree, const std::string& name, const std::string& wait_for = "") {
  RunOptions options;
  options.args = {"-game", name};
  options.terminate_on_output = wait_for;
  return tree.Run(options);
}

struct MessageCase {
  const char* name;
  std::string script;
  std::string inf_extra;
  std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class GameExitMessage : public testing::TestWithParam<MessageCase> {};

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
  tree.Write("games/bare/readme.txt", "no game.inf here");
  const std::string message = "Script error in 'scripts/', line: 0";
  const test::RunResult result = RunGame(tree, "bare", message);
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
}

TEST(Game, ReturningFromGameEndsTheRuntimeWithNothingShown) {
  RuntimeTree tree;
  tree.WriteGame("g", "function game() { }\n");
  const test::RunResult result = RunGame(tree, "g");
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
}

TEST(Game, ExitShowsNothing) {
  RuntimeTree tree;
  tree.WriteGame("g", "function game() { Exit(); ExitMessage('never'); }\n");
  const test::RunResult result = RunGame(tree, "g");
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output.find("never"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace talvon
