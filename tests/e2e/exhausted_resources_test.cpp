// Games that push the runtime's resources to their ends: a directory of
// 100,000 files, maps at the sizes the format allows, a spriteset of 255
// directions. Each works or ends with a clear message, and soon.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "support/MapGameWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

// A map game that runs 30 frames of the map engine and exits.
const char kThirtyFrames[] =
    "var frames = 0;\nfunction tick() { if (++frames == 30) Exit(); }\n"
    "function game() {\n  AddPartyCharacter('hero.rss');\n  ChangeMap('big.rmp');\n"
    "  AddFrameHook(1, 'tick');\n  MapEngine();\n}\n";

test::RunResult RunGame(const test::RuntimeTree& tree, const std::string& message = "") {
  test::RunOptions options;
  options.args = {"-game", "g"};
  options.terminate_on_output = message;
  return tree.Run(options);
}

TEST(ExhaustedResources, AGameFindsItsFilesAmong100000) {
  test::RuntimeTree tree;
  const std::string game = tree.WriteGame("g",
                                          "function game() {\n"
                                          "  for (var i = 0; i < 20; ++i) LoadImage('HERO.PNG').blit(i, i);\n"
                                          "  var f = OpenFile('Found');\n  f.write('images', 20);\n  Exit();\n}\n");
  const std::string images = game + "/images";
  std::filesystem::create_directories(images);
  for (int i = 0; i < 100000; ++i)
    close(open((images + "/picture" + std::to_string(i) + ".png").c_str(), O_CREAT | O_WRONLY, 0644));
  const std::vector<RGBA> pixels(8 * 8, RGBA{200, 10, 10, 255});
  std::string message;
  ASSERT_TRUE(WritePng(images + "/hero.png", 8, 8, pixels.data(), message)) << message;
  const test::RunResult result = RunGame(tree);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(test::ReadFile(game + "/save/Found"), "images=20\n\n");
}

// A one-layer map of the given size, every cell grass; the party in the middle.
std::string BigMap(uint16_t width, uint16_t height, bool with_cells) {
  test::MapFixture map = test::FieldMap(1, 1, 8, 8);
  map.layers[0].width = width;
  map.layers[0].height = height;
  map.layers[0].cells.assign(with_cells ? size_t{width} * height : 0, test::kGrass);
  map.start_x = static_cast<uint16_t>(std::min(width * 8, 65535));
  map.start_y = static_cast<uint16_t>(std::min(height * 8, 65535));
  return test::AsBytes(test::EncodeMap(map));
}

TEST(ExhaustedResources, MapsAtTheFormatsSizesWorkOrEndWithTheirMessage) {
  const struct {
    uint16_t width, height;
    bool with_cells;
    const char* message;  // nullptr: the game runs
  } cases[] = {
      {4096, 4096, true, nullptr},  // 32 MiB of cells
      {65535, 1, true, nullptr},    // the widest row
      {1, 65535, true, nullptr},
      {65535, 65535, false, "Error: Could not load map 'big.rmp'"},  // 8 GiB of cells claimed, none there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    test::RuntimeTree tree;
    tree.WriteGame("g", kThirtyFrames);
    tree.Write("games/g/maps/big.rmp", BigMap(c.width, c.height, c.with_cells));
    tree.Write("games/g/spritesets/hero.rss", test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset())));
    const test::RunResult result = RunGame(tree, c.message ? c.message : "");
    EXPECT_FALSE(result.timed_out);
    if (c.message) {
      EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    } else {
      EXPECT_EQ(result.exit_code, 0) << result.output;
    }
  }
}

// 255 directions of one frame each: the party walks in its eight, and a
// person faces the last one.
TEST(ExhaustedResources, ASpritesetOf255DirectionsWorks) {
  test::SpritesetFixture sprites = test::CharacterSpriteset(1);
  sprites.directions.resize(255, sprites.directions[0]);
  test::RuntimeTree tree;
  tree.WriteGame("g", kThirtyFrames);
  test::MapFixture map = test::FieldMap(20, 15, 100, 100);
  map.entities = {test::PersonAt(150, 100, "many.rss", 254)};
  tree.Write("games/g/maps/big.rmp", test::AsBytes(test::EncodeMap(map)));
  tree.Write("games/g/spritesets/hero.rss", test::AsBytes(test::EncodeSpriteset(sprites)));
  tree.Write("games/g/spritesets/many.rss", test::AsBytes(test::EncodeSpriteset(sprites)));
  const test::RunResult result = RunGame(tree);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

}  // namespace
}  // namespace talvon
