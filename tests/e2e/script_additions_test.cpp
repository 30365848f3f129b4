// A game written as today's JavaScript is: included files, console, timers,
// promises and await inside its own loop, run by the runtime itself.
#include <gtest/gtest.h>

#include <string>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

const char kSteps[] =
    "var included = (typeof included == 'number' ? included : 0) + 1;\n"
    "function steps() { return included; }\n";

const char kGame[] =
    "RequireScript('lib/steps.js');\n"
    "RequireScript('LIB\\\\Steps.js');\n"
    "var log = [];\n"
    "async function walk() {\n"
    "  log.push('start');\n"
    "  await null;\n"
    "  log.push('resumed');\n"
    "  log.push(await new Promise(function (resolve) { setTimeout(resolve, 50, 'timer'); }));\n"
    "}\n"
    "function game() {\n"
    "  console.log('game starts', { steps: steps() });\n"
    "  walk();\n"
    "  var ticks = 0;\n"
    "  var id = setInterval(function () { ++ticks; }, 10);\n"
    "  var frames = 0, start = GetTime();\n"
    "  while (log.length < 3 && GetTime() - start < 10000) { FlipScreen(); ++frames; }\n"
    "  clearInterval(id);\n"
    "  var f = OpenFile('results');\n"
    "  f.write('log', log.join(' '));\n"
    "  f.write('steps', steps());\n"
    "  f.write('ticked', ticks > 0 ? 'yes' : 'no');\n"
    "  f.write('looped', frames > 1 ? 'yes' : 'no');\n"
    "}\n";

TEST(ScriptAdditions, AGameIncludesLogsAndAwaitsTimersInItsOwnLoop) {
  RuntimeTree tree;
  tree.WriteGame("g", kGame);
  tree.Write("games/g/scripts/lib/steps.js", kSteps);
  RunOptions options;
  options.args = {"-game", "g", "--headless"};
  const test::RunResult result = tree.Run(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("game starts {\"steps\":1}\n"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/results"),
            "log=start resumed timer\nsteps=1\nticked=yes\nlooped=yes\n\n");
}

TEST(ScriptAdditions, ErrorsOfIncludedFilesAndTimersNameTheirFileAndLine) {
  const struct {
    const char* main;
    const char* message;
  } cases[] = {
      {"function game() { RequireScript('bad.js'); }\n",
       "Script error in 'scripts/bad.js', line: 2\n\nReferenceError: nowhere is not defined"},
      {"function game() {\n  setTimeout(function () {\n    nowhere();\n  }, 5);\n  while (true) FlipScreen();\n}\n",
       "Script error in 'scripts/main.js', line: 3\n\nReferenceError: nowhere is not defined"},
  };
  for (const auto& c : cases) {
    RuntimeTree tree;
    tree.WriteGame("g", c.main);
    tree.Write("games/g/scripts/bad.js", "var fine = 1;\nnowhere();\n");
    RunOptions options;
    options.args = {"-game", "g", "--headless"};
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace talvon
