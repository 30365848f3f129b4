// Save files as a game sees them through the runtime: one file however many
// objects a game opens on it, and on the disk soon after every change.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/PreviousSave.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

RunOptions GameOptions() {
  RunOptions options;
  options.args = {"-game", "g"};
  return options;
}

// The objects of save() are dropped at once but finalised whenever the
// collector likes: what the game saved last is what it loads, and what ends
// up on the disk.
TEST(Saves, AGameLoadsWhatItSavedLast) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function save(v) { var f = OpenFile('s'); f.write('v', v); }\n"
                 "function game() {\n"
                 "  save(1); save(2);\n"
                 "  var g = OpenFile('s');\n"
                 "  ExitMessage('loaded ' + g.read('v', 0));\n"
                 "}\n");
  RunOptions options = GameOptions();
  options.terminate_on_output = "loaded";
  const test::RunResult result = tree.Run(options);
  EXPECT_NE(result.output.find("loaded 2"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "v=2\n\n");
}

// A kill takes nothing with it but the last second of changes: the save is
// written while the game goes on waiting.
TEST(Saves, AChangeReachesTheDiskWhileTheGameRuns) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var f = OpenFile('progress');\n"
                 "  f.write('level', 7);\n"
                 "  while (true) Delay(10);\n"
                 "}\n");
  RunOptions options = GameOptions();
  options.kill_on_file = "games/g/save/progress";
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/progress"), "level=7\n\n");
}

// Keys and values that hold line breaks, zero bytes, '=' or a header come
// back whole in the next run, and add no line of their own to the file.
TEST(Saves, AwkwardTextsReadBackWholeAndForgeNoLine) {
  RuntimeTree tree;
  tree.WriteGame("g", R"(
var tricks = [['x\n[other]\ny', 1], ['k', 'v\nforged=1\n[other]'], ['\r\n[other]', 'a\rb'],
              ['a\0b', 'c\0'], ['[other]', '=x'], ['  x=y', '\0n'], ['\tz', 2]];
function game() {
  var f = OpenFile('s');
  if (!f.read('written', false)) {
    tricks.forEach(function (t) { f.write(t[0], t[1]); });
    f.write('written', true);
    Exit();
  }
  var wrong = tricks.filter(function (t) { return f.read(t[0], typeof t[1] == 'string' ? '?' : 0) !== t[1]; });
  ExitMessage(wrong.length ? 'wrong: ' + JSON.stringify(wrong) : 'all read back');
}
)");
  RunOptions options = GameOptions();
  options.args.push_back("--headless");
  ASSERT_EQ(tree.Run(options).exit_code, 0);
  const test::RunResult second = tree.Run(options);
  EXPECT_NE(second.output.find("all read back"), std::string::npos) << second.output;

  const std::string text = test::ReadFile(tree / "games/g/save/s");
  size_t lines = 0;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
    const std::string line = text.substr(start, end - start);
    EXPECT_NE(line, "[other]");
    EXPECT_NE(line.rfind("forged", 0), 0u) << line;
  }
  EXPECT_EQ(lines, 9u) << text;  // a line an entry, and the empty one after them
}

std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// What a game stores comes back exactly in its next run, whatever it holds:
// JSON states of 2 KB and 1 MB, 8-bit text whose bytes look like UTF-8,
// every character up to 255, wide text; and a save of the previous release,
// 8-bit text with its escapes, reads as it did and is left as it was.
TEST(Saves, EveryTextAndAPreviousSaveReadBackExactly) {
  RuntimeTree tree;
  const std::string previous = test::PreviousReleaseSave({{"name", "caf\xe9"},
                                                          {"look", "\xe2\x82\xac"},
                                                          {"lines", std::string("a\nb\r\0c", 6)},
                                                          {"every", EveryByte()},
                                                          {"[k=", "v"},
                                                          {"level", "3"}});
  tree.Write("games/g/save/old", previous);
  tree.WriteGame("g", R"(
function state(bytes) {
  var s = {hero: 'Aino', gold: 120, log: []};
  var entry = {day: 0, said: 'caf\xe9 \u20ac\n[other]\nx=1'};
  for (var n = bytes / JSON.stringify(entry).length; n > 0; --n) s.log.push(entry);
  return JSON.stringify(s);
}
var every = Array.from({length: 256}, (_, i) => String.fromCharCode(i)).join('');
var texts = [state(2048), state(1 << 20), '\u00e2\u0082\u00ac', '\u20ac', '\u65e5\u672c \ud83d\ude00', every];
var previous = [['name', 'caf\xe9'], ['look', '\u00e2\u0082\u00ac'], ['lines', 'a\nb\r\0c'], ['every', every],
                ['[k=', 'v']];
function game() {
  var f = OpenFile('s');
  if (!f.read('written', false)) {
    texts.forEach(function (t, i) { f.write('k' + i, t); });
    f.write('written', true);
    Exit();
  }
  var wrong = texts.map(function (t, i) { return f.read('k' + i, '?') === t ? '' : 'k' + i; });
  var old = OpenFile('old');
  wrong = wrong.concat(previous.map(function (e) { return old.read(e[0], '?') === e[1] ? '' : e[0]; }));
  wrong = wrong.filter(function (w) { return w; });
  ExitMessage(wrong.length ? 'wrong: ' + wrong : 'all read back, level ' + old.read('level', 0));
}
)");
  RunOptions options = GameOptions();
  options.args.push_back("--headless");
  ASSERT_EQ(tree.Run(options).exit_code, 0);
  const test::RunResult second = tree.Run(options);
  EXPECT_NE(second.output.find("all read back, level 3"), std::string::npos) << second.output.substr(0, 2000);
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/old"), previous);
}

// Names with folders, written with '\\' or '..' or in another case, as
// games made where case was ignored write them: one file each, in folders
// inside save/.
TEST(Saves, NamesWithFoldersSaveInFoldersInsideSave) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var f = OpenFile('slots/1.sav');\n"
                 "  f.write('n', f.read('n', 0) + 1);\n"
                 "  OpenFile('a\\\\b.sav').write('k', 1);\n"
                 "  OpenFile('slots/../top.sav').write('k', 2);\n"
                 "  ExitMessage('n ' + OpenFile('SLOTS\\\\1.SAV').read('n', 0));\n"
                 "}\n");
  RunOptions options = GameOptions();
  options.args.push_back("--headless");
  EXPECT_NE(tree.Run(options).output.find("n 1"), std::string::npos);
  const test::RunResult second = tree.Run(options);
  EXPECT_NE(second.output.find("n 2"), std::string::npos) << second.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/slots/1.sav"), "n=2\n\n");
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/a/b.sav"), "k=1\n\n");
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/top.sav"), "k=2\n\n");
}

// Every file of a tree with what it holds (a link: where it leads).
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = entry.path();
    files[path] = entry.is_symlink()        ? "-> " + std::filesystem::read_symlink(path).string()
                  : entry.is_regular_file() ? test::ReadFile(path)
                                            : "directory";
  }
  return files;
}

const char kCountingGame[] =
    "function game() {\n"
    "  var f = OpenFile('progress');\n"
    "  f.write('runs', f.read('runs', 0) + 1);\n"
    "  ExitMessage('played ' + f.read('runs', 0));\n"
    "}\n";

// An installed runtime writes nothing into its tree, even where it could
// (run as root, as here): its games keep their saves with the player, apart
// from those of a zip named like one of them. What an earlier release saved
// into the game's own save directory, as root could, is found there.
TEST(Saves, InstalledGamesSaveWithThePlayerEvenWhereTheTreeIsWritable) {
  RuntimeTree tree;
  tree.MakeInstalled();
  tree.Write("usr/share/talvon/games/demo/game.inf", "name=Demo\nscript=main.js\n");
  tree.Write("usr/share/talvon/games/demo/scripts/main.js", kCountingGame);
  tree.Write("usr/share/talvon/games/demo/save/progress", "runs=5\n");
  std::filesystem::create_directories(tree / ".player/data/talvon/games");
  ASSERT_TRUE(
      test::WriteZip(tree / ".player/data/talvon/games/demo.zip",
                     {{"game.inf", "name=Not the demo\nscript=main.js\n"}, {"scripts/main.js", kCountingGame}}));
  const auto installed = Snapshot(tree / "usr/share/talvon");
  RunOptions options;
  options.program = "usr/bin/talvon";
  options.args = {"--headless", "-game", "demo"};
  EXPECT_NE(tree.Run(options).output.find("played 6"), std::string::npos);
  const test::RunResult again = tree.Run(options);
  EXPECT_NE(again.output.find("played 7"), std::string::npos) << again.output;
  options.args = {"--headless", "-game", "demo.zip"};
  EXPECT_NE(tree.Run(options).output.find("played 1"), std::string::npos);
  EXPECT_EQ(Snapshot(tree / "usr/share/talvon"), installed);
  size_t saves = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tree / ".player/data/talvon/saves")) {
    EXPECT_EQ(entry.path().filename().string().rfind("demo-", 0), 0u) << entry.path();
    ++saves;
  }
  EXPECT_EQ(saves, 2u);
}

}  // namespace
}  // namespace talvon
