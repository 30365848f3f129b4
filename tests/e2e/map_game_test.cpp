// A game that walks its party over maps, run by the runtime itself: through
// a warp into a second map, onto a trigger and against a door doodad.
#include <gtest/gtest.h>

#include "support/MapGameWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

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
