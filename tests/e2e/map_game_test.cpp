// A game that walks its party over maps, run by the runtime itself: through
// a warp into a second map, onto a trigger and against a door doodad; and
// map games that write what they saw into their save file "out".
#include <gtest/gtest.h>

#include "support/MapGameWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

// Plays a map game whose party of one starts at (x, y) on a 40 x 30 field,
// the recording driver pressing the keys as a player would, and returns its
// save file "out".
std::string PlayField(const std::string& script, uint16_t x, uint16_t y, const std::string& keys) {
  test::RuntimeTree tree;
  const std::string game = tree.WriteGame("field", script);
  tree.Write("games/field/maps/field.rmp", test::AsBytes(test::EncodeMap(test::FieldMap(40, 30, x, y))));
  tree.Write("games/field/spritesets/hero.rss", test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset())));
  test::RunOptions options;
  options.args = {"-game", "field"};
  options.env = {{"RECORDING_DRIVER_KEYS", keys}};
  const test::RunResult result = tree.Run(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  return test::ReadFile(game + "/save/out");
}

constexpr char kEnterField[] =
    "var frames = 0, out = OpenFile('out');\n"
    "function enter() { AddPartyCharacter('hero.rss'); ChangeMap('field.rmp'); AddFrameHook(1, 'tick'); }\n";

// Escape ends the map; the game shows its title until Enter and starts the
// map again, which the next Escape ends.
TEST(MapGame, AGameWhoseMapEndedWithEscapeStartsItAgain) {
  const std::string out =
      PlayField(std::string(kEnterField) +
                    "function tick() { ++frames; }\n"
                    "function title() {\n"
                    "  while (!KeysLeft()) { ClearScreen(); DrawText(10, 10, 'Press Enter'); FlipScreen(); }\n"
                    "  return GetKey();\n"
                    "}\n"
                    "function game() {\n"
                    "  enter(); MapEngine(); out.write('first', frames > 0);\n"
                    "  out.write('enter', title() == KEY_ENTER);\n"
                    "  var before = frames; MapEngine(); out.write('second', frames > before);\n"
                    "}\n",
                100, 100, "Escape Return Escape");
  EXPECT_EQ(out, "first=1\nenter=1\nsecond=1\n\n");
}

// A failed load reports itself and the game carries on: the map it then
// runs is played until Escape, and the report is shown when the game ends.
TEST(MapGame, AMapStartedAfterAFailedLoadRunsAndTheMessageShowsAtTheEnd) {
  test::RuntimeTree tree;
  const std::string game = tree.WriteGame("field", std::string(kEnterField) +
                                                       "function tick() { ++frames; }\n"
                                                       "function game() {\n"
                                                       "  enter(); PlaySound('missing.wav'); MapEngine();\n"
                                                       "  out.write('frames', frames > 5);\n"
                                                       "}\n");
  tree.Write("games/field/maps/field.rmp", test::AsBytes(test::EncodeMap(test::FieldMap(40, 30, 100, 100))));
  tree.Write("games/field/spritesets/hero.rss", test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset())));
  test::RunOptions options;
  options.args = {"-game", "field"};
  options.env = {{"RECORDING_DRIVER_KEYS", "Escape Space"}};
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(test::ReadFile(game + "/save/out"), "frames=1\n\n") << result.output;
  EXPECT_NE(result.output.find("Error: Could not load sound effect 'missing.wav'"), std::string::npos) << result.output;
}

TEST(MapGame, WalksThroughAWarpOntoATriggerBesideADoor) {
  test::RuntimeTree tree;
  const std::string game = tree.WriteGame("walk",
                                          "var frames = 0;\n"
                                          "function tick() { if (++frames == 30) Exit(); }\n"
                                          "function game() {\n"
                                          "  AddPartyCharacter('hero.rss');\n"
                                          "  ChangeMap('field.rmp');\n"
                                          "  AddFrameHook(1, 'tick');\n"
                                          "  MapEngine();\n"
                                          "}\n");
  for (const auto& [path, contents] : test::WalkingGameFiles(true)) tree.Write("games/walk/" + path, contents);
  test::RunOptions options;
  options.args = {"-game", "walk"};
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The warp is taken in the first frame; the door is touched in every frame.
  EXPECT_EQ(test::ReadFile(game + "/save/walk"), "entered=yard\ntrigger=fired\ndoor=30\n\n") << result.output;
}

TEST(MapGame, AMapGameEndsWithTheMapEnginesMessages) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"function game() { MapEngine(); }", "MapEngine() called when no map is loaded.  Use ChangeMap() first."},
      {"function game() { ChangeMap('nowhere.rmp'); }", "Error: Could not load map 'nowhere.rmp'"},
      {"function game() { AddPartyCharacter('nobody.rss'); }", "Error: Could not load 'nobody.rss'"},
  };
  for (const auto& c : cases) {
    test::RuntimeTree tree;
    tree.WriteGame("g", c.script);
    test::RunOptions options;
    options.args = {"-game", "g"};
    options.terminate_on_output = c.message;
    const test::RunResult result = tree.Run(options);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace talvon
