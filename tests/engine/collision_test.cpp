// The collision test on its own: a base rectangle against the obstruction
// maps of a layer's tiles and the boxes of obstructive doodads.
#include "engine/Collision.h"

#include "MapEngineTest.h"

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
    ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().exitMessage;
  }
  bool Obstructed(int64_t left, int64_t top, int64_t right, int64_t bottom, int layer = 0) {
    return IsObstructed(*map_engine().GetMap(), map_engine().GetObjects(), PixelBox{left, top, right, bottom}, layer);
  }
};

TEST_F(CollisionTest, EveryPixelOfTheBoxCountsAgainstTilesAndDoodads) {
  const struct {
    const char* what;
    PixelBox box;
    bool obstructed;
  } cases[] = {
      {"the first cell obstructs like any other", {15, 15, 15, 15}, true},
      {"beside the wall", {16, 0, 31, 15}, false},
      {"the kerb's top row", {47, 16, 60, 16}, true},
      {"just below it", {32, 17, 47, 31}, false},
      {"left of the layer: the edge holds", {-20, 16, -1, 31}, true},
      {"reaching a pixel past the left edge", {-1, 16, 14, 31}, true},
      {"above the layer, reaching into the wall", {0, -30, 0, 0}, true},
      {"up to the last column and row", {112, 48, 127, 63}, false},
      {"a pixel past the right edge", {112, 48, 128, 63}, true},
      {"a pixel past the bottom edge", {112, 48, 127, 64}, true},
      {"a huge box over the wall", {-100000000, -100000000, 100000000, 100000000}, true},
      {"the obstructive doodad's box, from another layer", {95, 18, 95, 18}, true},
      {"its corner, bounds included", {105, 22, 200, 30}, true},
      {"just outside it", {106, 10, 110, 30}, false},
      {"the free doodad", {100, 40, 100, 40}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Obstructed(c.box.left, c.box.top, c.box.right, c.box.bottom), c.obstructed) << c.what;
  }
  EXPECT_TRUE(Obstructed(20, 20, 20, 20, 1));    // layer 1 is all wall
  EXPECT_TRUE(Obstructed(20, 20, 20, 20, 7));    // no such layer: no cells to stand on
}

TEST_F(CollisionTest, TheBaseRectangleIsCentredOnThePositionInAnyCornerOrder) {
  SpritesetFile spriteset;
  WriteSpriteset("odd.rss", CharacterSpriteset(1, 0, 12, 9, 2, 3));  // x 2..12, y 3..9: centre (7, 6)
  ASSERT_TRUE(spriteset.Read(dir_ / "spritesets/odd.rss"));
  const PixelBox box = BaseBoxAt(spriteset, 100, 50);
  EXPECT_EQ(box.left, 95);
  EXPECT_EQ(box.right, 105);
  EXPECT_EQ(box.top, 47);
  EXPECT_EQ(box.bottom, 53);
}

}  // namespace
}  // namespace talvon::test
