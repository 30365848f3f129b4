// Scripts that misbehave, run by the runtime itself: each ends the game with
// its message or carries on, and the runtime never crashes.
#include <gtest/gtest.h>

#include <string>

#include "support/MapGameWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

// A main script that enters "a.rmp" with a hero and runs the map engine,
// calling tick() in every frame; `body` defines tick and anything else.
std::string MapGame(const std::string& body) {
  // The body goes first, so a counter such as "var frames = 0" is set at the top level before
  // game() runs. The hook is given by name, so the body must define a function called exactly
  // tick.
  return body +
         "function game() {\n"
         "  AddPartyCharacter('hero.rss');\n"
         "  ChangeMap('a.rmp');\n"
         "  AddFrameHook(1, 'tick');\n"
         "  MapEngine();\n"
         "}\n";
}

// Two maps, each with its own script: the party starts on a trigger (touch)
// beside a doodad (knock).
void WriteMaps(const test::RuntimeTree& tree, const std::string& a_script, const std::string& b_script) {
  // Both maps get the same layout, so the party lands on a trigger beside a doodad whichever map
  // it enters; only the script attached to each differs.
  for (const char* name : {"a", "b"}) {
    test::MapFixture map = test::FieldMap(20, 15, 100, 100);
    // The name stored in the map must match the script files written below: map "a" asks for a.js,
    // map "b" for b.js.
    map.script = std::string(name) + ".js";
    map.entities = {test::TriggerAt(100, 100, "touch"), test::DoodadAt(114, 100, "door.rss", "knock", true)};
    tree.Write(std::string("games/g/maps/") + name + ".rmp", test::AsBytes(test::EncodeMap(map)));
  }
  tree.Write("games/g/scripts/a.js", a_script);
  tree.Write("games/g/scripts/b.js", b_script);
  // One spriteset serves as both hero and door.
  const std::string sprites = test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset(2, 4)));
  tree.Write("games/g/spritesets/hero.rss", sprites);
  tree.Write("games/g/spritesets/door.rss", sprites);
}

// One misbehaving game. An empty a_script means the game uses no maps, and then none are written
// and b_script is ignored.
struct Case {
  const char* name;
  std::string main;      // the game's script
  std::string a_script;  // a.rmp's
  std::string b_script;  // b.rmp's
  const char* expected;  // in the output; nullptr: the game carries on to its Exit() (exit code 0)
};

// The entities of both maps name touch and knock, so every map script has to define the two; cases
// that need more append their own function to this.
const std::string kQuiet = "function touch() {}\nfunction knock() {}\n";
// Ends the game on the 20th tick, so that a run whose expected error never comes stops by itself,
// without the message.
const std::string kExitSoon = "var frames = 0;\nfunction tick() { if (++frames == 20) Exit(); }\n";

TEST(MisbehavingScript, EachEndsWithItsMessageOrCarriesOn) {
  // Frame counters live in the main script, so they keep counting across map changes. In the case
  // of MapEngine from a hook, the count rises only after the nested call returns, so Exit() is
  // reached only if it does. Of the 10,000 hooks, 3,334 have interval 1, which alone make 100,000
  // calls within 30 frames. The dropped objects lose their script variable while their own method
  // is still converting an argument. The megabyte text is 1,048,575 W's and an x, exactly 2^20
  // characters. The menu gets no keys, so its first flip report ends it.
  const Case cases[] = {
      {"throw in a frame hook", MapGame("function tick() { throw new Error('hook broke'); }\n"), kQuiet, kQuiet,
       "hook broke"},
      {"throw in EnterMap", MapGame(kExitSoon), kQuiet + "function EnterMap() { throw new Error('enter broke'); }\n",
       kQuiet, "enter broke"},
      {"throw in LeaveMap", MapGame("var frames = 0;\nfunction tick() { if (++frames == 3) ChangeMap('b.rmp'); }\n"),
       kQuiet + "function LeaveMap() { throw new Error('leave broke'); }\n", kQuiet, "leave broke"},
      {"throw in a trigger", MapGame(kExitSoon),
       "function touch() { throw new Error('trigger broke'); }\n"
       "function knock() {}\n",
       kQuiet, "trigger broke"},
      {"throw in a doodad", MapGame(kExitSoon),
       "function touch() {}\n"
       "function knock() { throw new Error('doodad broke'); }\n",
       kQuiet, "doodad broke"},
      {"ChangeMap from LeaveMap",
       MapGame("var frames = 0;\nfunction tick() { if (++frames == 3) ChangeMap('b.rmp');"
               " if (frames == 20) Exit(); }\n"),
       kQuiet + "function LeaveMap() { ChangeMap('b.rmp'); }\n", kQuiet, nullptr},
      {"ChangeMap to itself from LeaveMap, over and over",
       MapGame("var frames = 0;\nfunction tick() { if (++frames == 3) ChangeMap('a.rmp');"
               " if (frames == 20) Exit(); }\n"),
       kQuiet + "function LeaveMap() { ChangeMap('a.rmp'); }\n", kQuiet, nullptr},
      {"MapEngine after a ChangeMap that failed", "function game() { ChangeMap('nowhere.rmp'); MapEngine(); }\n", "",
       "", "Error: Could not load map 'nowhere.rmp'"},
      {"MapEngine from a hook",
       MapGame("var frames = 0;\nfunction tick() { MapEngine(); if (++frames == 20) Exit(); }\n"), kQuiet, kQuiet,
       nullptr},
      {"10,000 frame hooks",
       "var calls = 0;\nfunction tick() { if (++calls == 100000) Exit(); }\n"
       "function game() {\n  AddPartyCharacter('hero.rss');\n  ChangeMap('a.rmp');\n"
       "  for (var i = 0; i < 10000; ++i) AddFrameHook(1 + i % 3, 'tick');\n  MapEngine();\n}\n",
       kQuiet, kQuiet, nullptr},
      {"dropping a surface inside its own method",
       "function game() {\n  var s = CreateSurface(64, 64, White);\n"
       "  s.setPixel({valueOf: function () { s = null;\n"
       "    for (var i = 0; i < 200; ++i) CreateSurface(512, 512, Red);\n    return 3; }}, 4);\n"
       "  Exit();\n}\n",
       "", "", nullptr},
      {"dropping a file inside its own method",
       "function game() {\n  var f = OpenFile('drop');\n"
       "  f.write('key', {toString: function () { f = null;\n"
       "    for (var i = 0; i < 200; ++i) CreateSurface(512, 512, Red);\n    return 'value'; }});\n"
       "  Exit();\n}\n",
       "", "", nullptr},
      {"a menu of 100,000 items",
       "function game() {\n  var m = Menu();\n  for (var i = 0; i < 100000; ++i) m.addItem('item ' + i);\n"
       "  m.executeVertical(10, 10, 200, 200, 12);\n}\n",
       "", "", "FlipScreen drew"},
      {"text of a megabyte",
       "function game() {\n  var t = new Array(1 << 20).join('W') + 'x';\n"
       "  DrawText(0, 0, t);\n  DrawTextBox(0, 0, 320, 240, 0, t);\n"
       "  var w = StringWidth(t);\n  var f = OpenFile('text');\n  f.write('t', t);\n"
       "  Exit();\n}\n",
       "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case keeps saves, maps and scripts of one from reaching the next.
    test::RuntimeTree tree;
    tree.WriteGame("g", c.main);
    if (!c.a_script.empty()) WriteMaps(tree, c.a_script, c.b_script);
    test::RunOptions options;
    options.args = {"-game", "g"};
    // The menu case waits for a line of this report; the other cases merely carry it in their
    // output.
    options.env = {{"RECORDING_DRIVER_FLIP_REPORT", "1"}};
    // No keys are sent, so nobody would dismiss an error on the screen: the run is stopped once
    // the message appears.
    if (c.expected) options.terminate_on_output = c.expected;
    const test::RunResult result = tree.Run(options);
    EXPECT_FALSE(result.timed_out) << result.output.substr(0, 2000);
    if (c.expected) {
      EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output.substr(0, 2000);
      // The run is cut short at its message, so no particular exit code is asked for, only that it
      // is not -1.
      EXPECT_NE(result.exit_code, -1) << result.output.substr(0, 2000);
    } else {
      EXPECT_EQ(result.exit_code, 0) << result.output.substr(0, 2000);
    }
  }
}

}  // namespace
}  // namespace talvon
