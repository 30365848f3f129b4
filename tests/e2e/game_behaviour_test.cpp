// What a game's game.inf asks beyond the behaviour old games were written
// for, in the runtime itself: each case is one game, played headless from a
// replay twice, without its key (as old games play) and with it, and what it
// wrote to its save file "out" is compared with what each way must give.
#include <gtest/gtest.h>

#include <string>

#include "support/MapGameWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

// No key at all: the clock alone, driven by the frames.
constexpr char kNoKeys[] = "talvon input 1\n100000 100000 end\n";

// A party of one on a 40 x 30 field from (x, y), a frame hook `tick`
// counting the frames in `frames`.
constexpr char kField[] =
    "var frames = 0, out = OpenFile('out');\n"
    "function enter() { AddPartyCharacter('hero.rss'); ChangeMap('field.rmp'); AddFrameHook(1, 'tick'); }\n";

struct Case {
  const char* what;
  const char* key;     // the game.inf line
  bool field;          // with the field map (starting at x 30, y 100) and the hero
  const char* script;  // the main script
  const char* replay;
  const char* without;  // "out" as written without the key
  const char* with;     // with it
};

const Case kCases[] = {
    {"a tap between two frames reaches KeyPressed only when latched", "latch_taps=1", false,
     "function game() {\n"
     "  var frames = 0;\n"
     "  while (frames < 10 && !KeyPressed(KEY_SPACE)) { FlipScreen(); ++frames; }\n"
     "  OpenFile('out').write('tap', (frames < 10 ? 'pressed' : 'not pressed') + ', queued ' + KeysLeft());\n"
     "}\n",
     "talvon input 1\n3 7 key-down 32\n3 7 key-up 32\n100000 100000 end\n",  //
     "tap=not pressed, queued 1\n\n", "tap=pressed, queued 1\n\n"},

    {"Up on a menu's first item and Left on a row's first stay or wrap", "menu_wrap=1", false,
     "function game() {\n"
     "  var column = Menu(), row = Menu();\n"
     "  column.addItem('Sword'); column.addItem('Shield'); column.addItem('Potion');\n"
     "  row.addItem('Yes'); row.addItem('No');\n"
     "  var out = OpenFile('out');\n"
     "  out.write('column', column.executeVertical(16, 16, 100, 36, 12));\n"
     "  out.write('row', row.executeHorizontal(16, 80, 120, 12, 50));\n"
     "}\n",
     "talvon input 1\n2 3 key-down 38\n2 3 key-up 38\n4 7 key-down 13\n4 7 key-up 13\n"
     "6 12 key-down 37\n6 12 key-up 37\n8 16 key-down 13\n8 16 key-up 13\n9 22 end\n",
     "column=0\nrow=0\n\n", "column=2\nrow=1\n\n"},

    // A frame hook holds the map in a text box for 3 seconds in frame 30.
    // Caught up, the missed frames come in a burst, ten undrawn for each one
    // drawn (its render hook); else the frames after it come a frame apart,
    // every one drawn.
    {"after a long hook the map catches up every frame, or starts again", "catch_up_frames=10", true,
     "var times = [], huds = 0;\n"
     "function hud() { ++huds; }\n"
     "function dialog() {\n"
     "  var end = GetTime() + 3000;\n"
     "  while (GetTime() < end) { DrawTextBox(20, 20, 200, 50, 0, 'Hello'); FlipScreen(); }\n"
     "  huds = 0;\n"
     "}\n"
     "function tick() {\n"
     "  times.push(GetTime());\n"
     "  if (times.length == 30) dialog();\n"
     "  if (times.length < 300) return;\n"
     "  var after = times.slice(30);\n"
     "  out.write('second', after.filter(function (t) { return t < after[0] + 1000; }).length);\n"
     "  out.write('huds', huds);\n"
     "  Exit();\n"
     "}\n"
     "function game() { enter(); AddRenderHook('hud'); MapEngine(); }\n",
     kNoKeys, "second=239\nhuds=90\n\n", "second=60\nhuds=270\n\n"},

    // SetFrameRate's pacing after a Delay of 3 seconds: caught up, ten flips
    // in eleven present nothing and take no time.
    {"after a long wait FlipScreen's pacing catches up every frame, or starts again", "catch_up_frames=10", false,
     "function game() {\n"
     "  SetFrameRate(60);\n"
     "  FlipScreen();\n"
     "  Delay(3000);\n"
     "  FlipScreen();\n"
     "  var start = GetTime(), flips = 0;\n"
     "  while (GetTime() < start + 1000) { FlipScreen(); ++flips; }\n"
     "  OpenFile('out').write('flips', flips);\n"
     "}\n",
     kNoKeys, "flips=239\n\n", "flips=60\n\n"},

    {"held left from x 30 the party walks off the map, or stops at its edge", "edges_block=1", true,
     "function tick() { if (++frames == 60) { out.write('x', GetPartyX()); Exit(); } }\n"
     "function game() { enter(); MapEngine(); }\n",
     // Let go long after the 60th frame, so that the game can end.
     "talvon input 1\n1 1 key-down 37\n60 1000 key-up 37\n100000 100000 end\n", "x=-29\n\n", "x=7\n\n"},
};

std::string Play(const Case& c, bool with_key) {
  test::RuntimeTree tree;
  const std::string script = c.field ? std::string(kField) + c.script : std::string(c.script);
  const std::string game = tree.WriteGame("g", script, with_key ? std::string(c.key) + "\n" : "");
  if (c.field) {
    tree.Write("games/g/maps/field.rmp", test::AsBytes(test::EncodeMap(test::FieldMap(40, 30, 30, 100))));
    tree.Write("games/g/spritesets/hero.rss", test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset())));
  }
  tree.Write("input.txt", c.replay);
  test::RunOptions options;
  options.args = {"--headless", "--fast", "-game", "g", "--replay", tree / "input.txt"};
  const test::RunResult result = tree.Run(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output.find("astray"), std::string::npos) << result.output;
  return test::ReadFile(game + "/save/out");
}

TEST(GameBehaviour, EachKeyChangesWhatTheGameSeesAndAGameWithoutItPlaysAsWritten) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Play(c, false), c.without) << "without " << c.key;
    EXPECT_EQ(Play(c, true), c.with) << "with " << c.key;
  }
}

}  // namespace
}  // namespace talvon
