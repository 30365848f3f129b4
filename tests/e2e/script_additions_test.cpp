// A game written as today's JavaScript is: included files, console, timers,
// promises and await inside its own loop, run by the runtime itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// Counts its own evaluations. `var` keeps the value of an existing global, so a first run finds
// `undefined` and yields 0 + 1 = 1, while a second run of the same file would find 1 and yield 2.
// That makes `steps()` the proof of how often the file was included.
const char kSteps[] =
    "var included = (typeof included == 'number' ? included : 0) + 1;\n"
    "function steps() { return included; }\n";

// The second include names the same file in other case and with a backslash (four in this literal
// are one in the path). `game()` doesn't await `walk()`: its loop only flips and reads the clock,
// so the promise jobs and timers have to run inside those calls. The 10000 ms limit lets a stalled
// `walk()` still write its short log, which then fails the comparison instead of hanging the run.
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
  // `timer` is the extra argument of `setTimeout`, handed through `resolve` to the `await`;
  // `steps=1` shows that both spellings of the path evaluated the file once.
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
    // Written for both cases, though only the first includes it; `nowhere()` stands on its second
    // line, as that message expects.
    tree.Write("games/g/scripts/bad.js", "var fine = 1;\nnowhere();\n");
    RunOptions options;
    options.args = {"-game", "g", "--headless"};
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

// A session recorded while the recording driver plays, then replayed
// headless: every timer, and the promise job after it, on the same frame.
TEST(ScriptAdditions, AReplayFiresTimersOnTheFramesOfTheRecordedRun) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "var log = [], frame = 0;\n"
                 "function note(what) { log.push(what + '@' + frame); }\n"
                 "function flip(frames) { for (var last = frame + frames; frame < last; ++frame) FlipScreen(); }\n"
                 "function game() {\n"
                 "  setInterval(function () { note('i'); }, 40);\n"
                 "  setTimeout(function () { note('t'); Promise.resolve().then(function () { note('p'); }); }, 100);\n"
                 "  flip(2);\n"
                 "  while (!KeysLeft()) flip(1);  // as long as the player takes\n"
                 "  note('key ' + GetKey());\n"
                 "  Delay(50);\n"
                 "  flip(10);\n"
                 "  OpenFile('out').write('log', log.join(' '));\n"
                 "}\n");
  RunOptions record;
  record.args = {"-game", "g", "--record", tree / "session.txt"};
  record.env = {{"RECORDING_DRIVER_KEYS", "tap:Space"}};
  const test::RunResult recorded = tree.Run(record);
  ASSERT_EQ(recorded.exit_code, 0) << recorded.output;
  const std::string saved = test::ReadFile(tree / "games/g/save/out");
  // `frame` goes up after `FlipScreen` returns, so a callback within the sixth flip still notes 5.
  // The spaces demand an entry before `t` and nothing between `t` and its promise job `p`.
  EXPECT_NE(saved.find(" t@5 p@5 "), std::string::npos) << saved;  // 100 ms: the sixth flip
  EXPECT_NE(saved.find("key 58"), std::string::npos) << saved;
  // Without this, a replay that wrote nothing would pass on the recorded run's file.
  std::remove((tree / "games/g/save/out").c_str());
  RunOptions replay;
  // No key is set in the environment here, so the one that ends the `KeysLeft` loop has to come
  // from the session file.
  replay.args = {"--headless", "-game", "g", "--replay", tree / "session.txt"};
  const test::RunResult replayed = tree.Run(replay);
  EXPECT_EQ(replayed.exit_code, 0) << replayed.output;
  EXPECT_EQ(replayed.output.find("astray"), std::string::npos) << replayed.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/out"), saved);
}

}  // namespace
}  // namespace talvon
