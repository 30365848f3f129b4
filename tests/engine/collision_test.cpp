// The collision test on its own: a base rectangle against the obstruction
// maps of a layer's tiles and the boxes of obstructive doodads.
#include "engine/Collision.h"

#include "MapEngineTest.h"
#include "platform/host/GameFiles.h"

namespace talvon::test {
namespace {

class CollisionTest : public MapEngineTest {
 protected:
  // An 8 x 4 field (128 x 64 pixels) whose cell (0, 0) is a wall and (2, 1)
  // a kerb (top row y 16 obstructed, x 32 to 47), with an obstructive doodad
  // at (100, 20) on layer 1 and a free one at (100, 40); the doodad
  // spriteset's base is 11 x 5 pixels.
  void SetUp() override {
    MapEngineTest::SetUp();
    MapFixture map = FieldMap(8, 4, 0, 0);
    map.layers[0].cells[0] = kWall;
    map.layers[0].cells[1 * 8 + 2] = kKerb;
    map.layers.push_back(FilledLayer(8, 4, kWall));
    map.entities = {DoodadAt(100, 20, "post.rss", "", true), DoodadAt(100, 40, "post.rss", "", false)};
    map.entities[0].layer = 1;
    WriteMap("a.rmp", map);
    WriteSpriteset("post.rss", CharacterSpriteset(1, 0, 0, 0, 10, 4));
    engine().ChangeMap("a.rmp");
    ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().ending.Message();
  }
  bool Obstructed(const PixelBox& box, int layer, bool edges_block) {
    return IsObstructed(*map_engine().GetMap(), map_engine().GetObjects(), box, layer, edges_block);
  }
};

// Beyond the layer's cells nothing obstructs, unless the game's edges block.
TEST_F(CollisionTest, EveryPixelOfTheBoxCountsAgainstTilesAndDoodads) {
  const struct {
    const char* what;
    PixelBox box;
    int layer;
    bool obstructed;             // without edges_block
    bool obstructed_with_edges;  // with it
  } cases[] = {
      {"the first cell obstructs like any other", {15, 15, 15, 15}, 0, true, true},
      {"beside the wall", {16, 0, 31, 15}, 0, false, false},
      {"the kerb's top row", {47, 16, 60, 16}, 0, true, true},
      {"just below it", {32, 17, 47, 31}, 0, false, false},
      {"left of the layer", {-20, 16, -1, 31}, 0, false, true},
      {"above and left of the wall, off its cell", {-3, -3, -1, -1}, 0, false, true},
      {"reaching a pixel past the left edge", {-1, 16, 14, 31}, 0, false, true},
      {"above the layer, reaching into the wall", {0, -30, 0, 0}, 0, true, true},
      {"up to the last column and row", {112, 48, 127, 63}, 0, false, false},
      {"a pixel past the right edge", {112, 48, 128, 63}, 0, false, true},
      {"a pixel past the bottom edge", {112, 48, 127, 64}, 0, false, true},
      {"far beyond the bottom right", {100000000, 100000000, 100000010, 100000010}, 0, false, true},
      {"a huge box over the wall", {-100000000, -100000000, 100000000, 100000000}, 0, true, true},
      {"the obstructive doodad's box, from another layer", {95, 18, 95, 18}, 0, true, true},
      {"its corner, bounds included", {105, 22, 200, 30}, 0, true, true},
      {"just outside it", {106, 10, 110, 30}, 0, false, false},
      {"the free doodad", {100, 40, 100, 40}, 0, false, false},
      {"layer 1 is all wall", {20, 20, 20, 20}, 1, true, true},
      {"no such layer: no cells", {20, 20, 20, 20}, 7, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Obstructed(c.box, c.layer, false), c.obstructed) << c.what;
    EXPECT_EQ(Obstructed(c.box, c.layer, true), c.obstructed_with_edges) << c.what << ", edges blocking";
  }
}

TEST_F(CollisionTest, TheBaseRectangleIsCentredOnThePositionInAnyCornerOrder) {
  SpritesetFile spriteset;
  WriteSpriteset("odd.rss", CharacterSpriteset(1, 0, 12, 9, 2, 3));  // x 2..12, y 3..9: centre (7, 6)
  ASSERT_TRUE(spriteset.Read(host::GameFiles(), dir_ / "spritesets/odd.rss"));
  const PixelBox box = BaseBoxAt(spriteset, 100, 50);
  EXPECT_EQ(box.left, 95);
  EXPECT_EQ(box.right, 105);
  EXPECT_EQ(box.top, 47);
  EXPECT_EQ(box.bottom, 53);
}

}  // namespace
}  // namespace talvon::test
