// Games written as scripts are written today, run by the runtime itself:
// ES modules and JSON data without a bundler, the small web APIs that
// browser libraries look for, WebAssembly's promises, and runs on the frame
// clock that repeat to the date and the random number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// Plays game g of the tree to its end and returns its exit code and output. The extra arguments go
// after the fixed ones, which is how a test adds --replay or --seed. Passing false for fast leaves
// out --fast, for a test that has to wait on work done in real time.
test::RunResult RunHeadless(const RuntimeTree& tree, std::vector<std::string> extra = {}, bool fast = true) {
  RunOptions options;
  options.args = {"--headless", "-game", "g"};
  if (fast) options.args.push_back("--fast");
  options.args.insert(options.args.end(), extra.begin(), extra.end());
  return tree.Run(options);
}

// A game whose main script is the module scripts/main.mjs.
void WriteModuleGame(const RuntimeTree& tree, const std::string& main) {
  // The script entry is relative to games/g/scripts, so main.mjs here and the path written below
  // must stay the same file.
  tree.Write("games/g/game.inf", "name=g\nscript=main.mjs\n");
  tree.Write("games/g/scripts/main.mjs", main);
}

// A module-only library of export chains (written here in the shape npm's
// are), a UMD build that looks for self, a JSON story and a data file.
void WriteLibraries(const RuntimeTree& tree) {
  // Three forms of re-export in one file: by name, a whole module as one object, and a default
  // under a new name. The game's single import from this index needs all three to resolve.
  tree.Write("games/g/scripts/lib/index.mjs",
             "export { Vec, length } from './vec.mjs';\n"
             "export * as easing from './easing/index.mjs';\n"
             "export { default as Tween } from './tween.mjs';\n");
  // The count is kept on the global object and not in the module, so a second evaluation would go
  // on from the first: (undefined || 0) + 1 gives 1, and the next would give 2.
  tree.Write("games/g/scripts/lib/vec.mjs",
             "export let evaluations = (globalThis.vecEvaluations = (globalThis.vecEvaluations || 0) + 1);\n"
             "export class Vec { constructor(x, y) { this.x = x; this.y = y; } }\n"
             "export function length(v) { return Math.hypot(v.x, v.y); }\n");
  tree.Write("games/g/scripts/lib/easing/index.mjs", "export const linear = (t) => t;\n");
  // The two imports try the other path forms: '../' climbs out of lib and comes back, and a
  // leading '/' starts at the scripts directory, not at the root of the file system. at(0.5) gives
  // a Vec whose x is 0.5 * 10 = 5.
  tree.Write("games/g/scripts/lib/tween.mjs",
             "import { linear } from '../lib/easing/index.mjs';\n"
             "import { Vec } from '/lib/VEC.mjs';\n"  // the same file by another name: evaluated once
             "export default class Tween { at(t) { return new Vec(linear(t) * 10, 0); } }\n");
  // The wrapper tries an AMD loader, then CommonJS, and only then sets a global on root. The game
  // reads Grid as a global, so RequireScript must offer neither define nor module to a script it
  // loads.
  tree.Write("games/g/scripts/umd/grid.js",
             "(function (root, factory) {\n"
             "  if (typeof define === 'function' && define.amd) define([], factory);\n"
             "  else if (typeof module === 'object' && module.exports) module.exports = factory();\n"
             "  else root.Grid = factory();\n"
             "})(typeof self !== 'undefined' ? self : this, function () {\n"
             "  return { cells: function (w, h) { return w * h; } };\n"
             "});\n");
  // The story lies under scripts because it is imported as a module; levels.json lies under data
  // because ReadTextFile looks there.
  tree.Write("games/g/scripts/story.json",
             "{\"title\": \"The Cave\", \"chapters\": [{\"name\": \"Entry\"}, {\"name\": \"Depths\"}]}\n");
  // The doubled backslash leaves a JSON escape in the file, so the file itself is plain ASCII and
  // the letter appears only once JSON.parse has read it.
  tree.Write("games/g/data/levels.json", "{\"levels\": [3, 5, 8], \"name\": \"Ai\\u00efe\"}\n");
}

// Static imports are evaluated before the RequireScript line, and the await at top level must
// finish before the runtime calls the exported game(), which uses loaded. The results to expect:
// length of (3, 4) is 5, the tween at 0.5 is 5, and 4 by 5 cells are 20.
const char kModuleGame[] =
    "import { Vec, length, easing, Tween } from './lib/index.mjs';\n"
    "import * as vec from './lib/vec.mjs';\n"
    "import story from './story.json';\n"
    "RequireScript('umd/grid.js');\n"
    "const loaded = await import('./lib/tween.mjs');\n"
    "export function game() {\n"
    "  const levels = JSON.parse(ReadTextFile('levels.json'));\n"
    "  const f = OpenFile('results');\n"
    "  f.write('vec', length(new Vec(3, 4)) + ' ' + new Tween().at(easing.linear(0.5)).x + ' ' + vec.evaluations);\n"
    "  f.write('story', story.title + ': ' + story.chapters.map((c) => c.name).join(', '));\n"
    "  f.write('levels', levels.levels.join('+') + ' ' + (levels.name === 'Ai\\u00efe'));\n"
    "  f.write('umd', Grid.cells(4, 5));\n"
    "  f.write('dynamic', String(loaded.default === Tween));\n"
    "  f.write('meta', import.meta.url);\n"
    "}\n";

TEST(ModernScript, AModuleGameLoadsAModuleLibraryAJsonStoryAndAUmdBuild) {
  RuntimeTree tree;
  WriteModuleGame(tree, kModuleGame);
  WriteLibraries(tree);
  const test::RunResult result = RunHeadless(tree);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // A save file holds one key=value line for each write, in the order written, and ends with an
  // empty line. dynamic=true means import() gave the very class that the static import gave, so
  // both share one module instance.
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/results"),
            "vec=5 5 1\nstory=The Cave: Entry, Depths\nlevels=3+5+8 true\numd=20\ndynamic=true\n"
            "meta=scripts/main.mjs\n\n");
}

// An old game's classic script runs as ever, and may load modules with
// import() and declare its own self.
TEST(ModernScript, AClassicScriptImportsDynamicallyAndKeepsItsOwnSelf) {
  RuntimeTree tree;
  // A top-level let may shadow a global property only if that property is configurable; otherwise
  // the script fails before its first line runs. So plain self is the game's string, while
  // globalThis.self is still the global object.
  tree.WriteGame("g",
                 "let self = 'mine';\n"
                 "function game() {\n"
                 "  var f = OpenFile('results');\n"
                 "  import('./lib/vec.mjs').then(function (m) { f.write('import', m.length(new m.Vec(6, 8))); });\n"
                 "  import('lodash').catch(function (e) { f.write('bare', e.message); });\n"
                 "  FlipScreen();\n"
                 "  f.write('self', self + ' ' + (globalThis.self === globalThis));\n"
                 "}\n");
  WriteLibraries(tree);
  const test::RunResult result = RunHeadless(tree);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The import and bare lines stand before self, though their callbacks are registered without
  // waiting: the single FlipScreen is where both promises settle. The length of (6, 8) is 10.
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/results"),
            "import=10\nbare=can't import 'lodash' from scripts/main.js: a module is named by its path, beginning "
            "with './', '../' or '/'\nself=mine true\n\n");
}

TEST(ModernScript, ModuleErrorsNameTheirFileAndLine) {
  const struct {
    const char* main;
    const char* text;
  } cases[] = {
      {"\nimport { x } from './missing.mjs';\nexport function game() {}\n",
       "Script error in 'scripts/main.mjs', line: 2\n\nError: can't import './missing.mjs' from scripts/main.mjs: "
       "can't open scripts/missing.mjs: No such file or directory\n"},
      {"import _ from 'lodash';\n",
       "Script error in 'scripts/main.mjs', line: 1\n\nError: can't import 'lodash' from scripts/main.mjs: a module "
       "is named by its path, beginning with './', '../' or '/'\n"},
      {"import up from '../../up.mjs';\n",
       "Script error in 'scripts/main.mjs', line: 1\n\nError: can't import '../../up.mjs' from scripts/main.mjs: the "
       "path leads out of the scripts directory\n"},
      {"import './broken.mjs';\n",
       "Script error in 'scripts/broken.mjs', line: 2\n\nSyntaxError: missing variable name\n"},
      {"import data from './broken.json';\n",
       "Script error in 'scripts/broken.json', line: 2\n\nSyntaxError: JSON.parse: unexpected character at line 2 "
       "column 7 of the JSON data\n"},
      {"export function game() {}\nawait null;\nthrow new Error('after an await');\n",
       "Script error in 'scripts/main.mjs', line: 3\n\nError: after an await\n"},
      {"export function game() { ReadTextFile(); }\n",
       "Script error in '', line: 0\n\nReadTextFile called with less than 1 parameters\n"},
      {"export function game() { ReadTextFile('none.txt'); }\n",
       "Script error in 'scripts/main.mjs', line: 1\n\nError: can't open data/none.txt: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    RuntimeTree tree;
    WriteModuleGame(tree, c.main);
    // Both broken files are in every tree, though only the cases that import them read them. Their
    // errors are on the second line, so a position that is merely the default of 1 would not pass.
    tree.Write("games/g/scripts/broken.mjs", "var fine = 1;\nvar = ;\n");
    // On the second line the closing brace is the seventh character, after a space, the quoted b,
    // a colon and a space: hence column 7 in the expected text.
    tree.Write("games/g/scripts/broken.json", "{\"a\": 1,\n \"b\": }\n");
    const test::RunResult result = RunHeadless(tree);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find(c.text), std::string::npos) << result.output;
  }
}

TEST(ModernScript, TheWebApisOfBrowserLibrariesRunOnTheGameClock) {
  RuntimeTree tree;
  // Delay runs no frame callbacks, so before is 0. The first flip runs first and loop, which makes
  // two entries, and loop asks again while there are fewer than four. The second and third flips
  // add one loop each, and the last two find nothing to run. The cancelled callback must leave no
  // entry.
  tree.WriteGame(
      "g",
      "function game() {\n"
      "  var f = OpenFile('results');\n"
      "  var frames = [], start = performance.now();\n"
      "  requestAnimationFrame(function (t) { frames.push('first ' + (t - start)); });\n"
      "  cancelAnimationFrame(requestAnimationFrame(function () { frames.push('cancelled'); }));\n"
      "  requestAnimationFrame(function loop(t) {\n"
      "    frames.push('loop');\n"
      "    if (frames.length < 4) requestAnimationFrame(loop);\n"
      "  });\n"
      "  Delay(50);\n"
      "  f.write('before', frames.length);\n"
      "  for (var i = 0; i < 5; ++i) FlipScreen();\n"
      "  f.write('frames', frames.join(', '));\n"
      "  f.write('now', performance.now() - start);\n"
      "  var bytes = new TextEncoder().encode('h\\u00e9\\u20ac');\n"
      "  f.write('utf8', Array.from(bytes).join(' ') + ' ' + new TextDecoder().decode(bytes.buffer).length);\n"
      "  f.write('base64', btoa('hi!') + ' ' + atob('aGkh'));\n"
      "  var state = { at: [1, 2], when: new Date(0), names: new Map([['a', 1]]) };\n"
      "  var copy = structuredClone(state);\n"
      "  f.write('clone', (copy !== state) + ' ' + copy.at + ' ' + copy.when.getTime() + ' ' + copy.names.get('a'));\n"
      "}\n");
  // The text encoded has characters of one, two and three bytes, so six bytes must decode to a
  // length of 3; decode is given the bare buffer, not the byte array. now is the 50 ms delay and
  // four refreshes, 116.7 ms, shown as a whole number.
  const test::RunResult result = RunHeadless(tree);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The first flip comes 50 ms after start (the Delay), and each after it a
  // refresh of 16.7 ms later on the frame clock.
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/results"),
            "before=0\nframes=first 50, loop, loop, loop\nnow=116\nutf8=104 195 169 226 130 172 3\n"
            "base64=aGkh hi!\nclone=true 1,2 0 1\n\n");
}

TEST(ModernScript, WebAssemblyPromisesSettleAtTheGamesNextWait) {
  RuntimeTree tree;
  // (module (func (export "add") (param i32 i32) (result i32) local.get 0 local.get 1 i32.add))
  tree.WriteGame(
      "g",
      "var bytes = new Uint8Array([0,97,115,109,1,0,0,0,1,7,1,96,2,127,127,1,127,3,2,1,0,7,7,1,3,97,100,"
      "100,0,0,10,9,1,7,0,32,0,32,1,106,11]);\n"
      "function game() {\n"
      "  var log = [];\n"
      "  WebAssembly.instantiate(bytes).then(function (r) { log.push('add ' + r.instance.exports.add(2, 3)); });\n"
      "  WebAssembly.compile(bytes).then(function (m) { log.push('compiled ' + (m instanceof WebAssembly.Module)); "
      "});\n"
      "  WebAssembly.compile(new Uint8Array([1, 2, 3])).catch(function (e) { log.push(e.name); });\n"
      "  var start = GetTime();\n"
      "  while (log.length < 3 && GetTime() - start < 20000) FlipScreen();\n"
      "  OpenFile('results').write('log', log.sort().join(', '));\n"
      "}\n");
  // On the real clock: the engine's helper threads compile in real time.
  const test::RunResult result = RunHeadless(tree, {}, false);
  // The script gives up waiting after 20 seconds and still exits with 0, so a promise that never
  // settled shows only as a missing entry in the comparison below.
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The three promises may settle in any order, so the script sorts its log. Capitals sort before
  // small letters, which puts CompileError first.
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/results"), "log=CompileError, add 5, compiled true\n\n");
}

// The line written holds a difference of dates and one fixed date, never the current date, so runs
// that start on different dates can still match. It also checks that Date keeps working as a
// constructor, as a base class and with an explicit argument.
const char kClockGame[] =
    "function game() {\n"
    "  var a = Date.now(), d = new Date();\n"
    "  for (var i = 0; i < 60; ++i) FlipScreen();\n"
    "  var b = new Date().getTime();\n"
    "  class Later extends Date {}\n"
    "  OpenFile('results').write('run', (b - a) + ' ' + (d instanceof Date) + ' ' + (new Later() instanceof Later) +\n"
    "      ' ' + new Date(0).toISOString() + ' ' + Math.random() + ' ' + Math.random());\n"
    "}\n";

// Every clock a script reads moves with the frames, and Math.random starts
// from the recording's seed, or --seed's: two runs are the same run.
TEST(ModernScript, DatesAndRandomNumbersRepeatWithTheReplay) {
  RuntimeTree tree;
  tree.WriteGame("g", kClockGame);
  // The recording gives a seed and a date in milliseconds since 1970, and no input at all.
  tree.Write("seeded.txt", "talvon input 1\nseed 7\ndate 1700000000000\n");
  std::vector<std::string> runs;
  // The order matters, since the checks after the loop compare the runs by index: the same replay
  // twice, then the replay's seed given by hand, then another seed.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--replay", tree / "seeded.txt"}, {"--replay", tree / "seeded.txt"}, {"--seed", "7"}, {"--seed", "8"}}) {
    const test::RunResult result = RunHeadless(tree, args);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // All four runs write the same save file, so it is read here, before the next run writes it
    // again.
    runs.push_back(test::ReadFile(tree / "games/g/save/results"));
    // 60 refreshes of 16.7 ms: the dates moved on with the frames.
    EXPECT_EQ(runs.back().rfind("run=1000 true true 1970-01-01T00:00:00.000Z 0.", 0), 0u) << runs.back();
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0], runs[2]);  // the seed the recording gives
  // Without this a Math.random that ignored its seed and always gave the same numbers would pass
  // the checks above.
  EXPECT_NE(runs[2], runs[3]);
}

TEST(ModernScript, AReplayShowsTheDateItWasRecordedOn) {
  RuntimeTree tree;
  tree.WriteGame("g", "function game() { OpenFile('results').write('date', new Date().toISOString()); }\n");
  tree.Write("seeded.txt", "talvon input 1\nseed 7\ndate 1700000000000\n");
  // The game asks for the date before any flip, so no frame time is added and the result is the
  // recorded date to the millisecond.
  const test::RunResult result = RunHeadless(tree, {"--replay", tree / "seeded.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/results"), "date=2023-11-14T22:13:20.000Z\n\n");
}

// Memory of the engine's own heap runs out at the allocation, which the
// error names; memory beside it (long strings, large arrays) is judged at
// the watchdog's next look, wherever the script is then, and the error
// prints the stack of that place, as other script errors do.
TEST(ModernScript, OutOfMemoryNamesItsLineAndPrintsTheStack) {
  const struct {
    const char* kept;
    const char* heap_limit;  // [Script] HeapLimit, megabytes
    std::vector<std::string> said;
  } cases[] = {
      {"{ a: n, b: { c: n, d: { e: n } } }", "64", {"Script error in 'scripts/main.js', line: 3\n\nout of memory\n"}},
      {"{ s: 'x'.repeat(1000) + n, more: new Array(100).fill(n) }",
       "1024",
       {"Script error stack:\n", "game@scripts/main.js:", "\n\nout of memory\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    RuntimeTree tree;
    tree.SetEngineIni(std::string("[Video]\nDriver=recording.so\n[Script]\nHeapLimit=") + c.heap_limit + "\n");
    // The push must stay on the third line of this script, as the first case names that line. kept
    // is global, so nothing pushed can be collected, and the loop has no end: only the heap limit
    // stops the game.
    tree.WriteGame("g", std::string("var kept = [];\n"
                                    "function grow(n) {\n"
                                    "  kept.push(") +
                            c.kept +
                            ");\n"
                            "  return kept.length;\n"
                            "}\n"
                            "function game() {\n"
                            "  for (var i = 0;; i++) {\n"
                            "    grow(i);\n"
                            "  }\n"
                            "}\n");
    const test::RunResult result = RunHeadless(tree);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    // Each text is looked for on its own, so their order in the output is not checked.
    for (const std::string& text : c.said) EXPECT_NE(result.output.find(text), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace talvon
