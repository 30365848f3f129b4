// talvon-tool map draws what Tiled draws: maps made by the tests, each with
// a feature game makers use, are converted, played by the runtime headless,
// and the frame compared pixel for pixel with the same map painted by the
// tests' own renderer, which follows Tiled's drawing rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/TiledScene.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

using test::Gid;
using test::kFlipDiagonal;
using test::kFlipX;
using test::kFlipY;
using test::PatternTile;
using test::Scene;
using test::SceneLayer;
using test::SceneTileset;

// Positions in Scene::tilesets, in the order TwoTilesets adds them. Gid takes them to number a
// tile, so the two must change together.
constexpr int kLand = 0, kGlass = 1;

// Six opaque 16 x 16 tiles in one picture with a margin and spacing, and a
// collection in a .tsx: a translucent 16 x 16 tile, a 32 x 32 one, a 16 x 32
// one and an 8 x 8 one.
Scene TwoTilesets() {
  Scene scene;
  // Everything about this tileset is set before the next emplace_back, since a growing vector may
  // move its elements and leave this reference dangling.
  SceneTileset& land = scene.tilesets.emplace_back();
  land.name = "land";
  land.margin = 1;
  land.spacing = 2;
  for (int i = 0; i < 6; ++i) land.tiles.push_back(PatternTile(i, 16, 16));
  SceneTileset& glass = scene.tilesets.emplace_back();
  glass.name = "glass";
  glass.collection = true;
  glass.external = true;
  // The scenes below choose these tiles by position: 0 is the translucent one, 1 the 32 x 32, 2
  // the 16 x 32 and 3 the 8 x 8.
  glass.tiles = {PatternTile(7, 16, 16, 170), PatternTile(8, 32, 32), PatternTile(9, 16, 32, 220),
                 PatternTile(10, 8, 8)};
  return scene;
}

// Ground of land tile 0, and a layer above holding `gids` from its top-left cell on.
Scene OverGround(std::vector<uint32_t> gids) {
  // Callers number their tiles with a TwoTilesets scene of their own. The numbers hold here
  // because both scenes come from the same function.
  Scene scene = TwoTilesets();
  scene.layers.push_back(test::FilledLayer(scene, "ground", Gid(scene, kLand, 0)));
  SceneLayer top = test::FilledLayer(scene, "top", 0);
  // Fits the list to the layer's cell count: a short list is padded with 0, the empty cell, and a
  // longer one would be cut.
  gids.resize(top.gids.size());
  top.gids = gids;
  scene.layers.push_back(top);
  return scene;
}

// Every tile of both tilesets, twice, as a row-by-row pattern over the ground.
std::vector<uint32_t> Mixed(const Scene& scene) {
  std::vector<uint32_t> gids;
  // Every fourth cell is empty, and of the others those divisible by three show glass tile 0 and
  // the rest land tile i % 6. So i = 4 gives land 4, i = 6 gives glass 0 and i = 7 gives an empty
  // cell.
  for (int i = 0; i < 40; ++i) gids.push_back(i % 4 == 3 ? 0 : Gid(scene, i % 3 ? kLand : kGlass, i % 3 ? i % 6 : 0));
  return gids;
}

// The scene is made by a function, so it is built only when the test reaches it, and `what` names
// it in failures.
struct Drawing {
  const char* what;
  std::function<Scene()> make;
};

const Drawing kDrawings[] = {
    {"two tilesets, one of separate images in a .tsx", [] { return OverGround(Mixed(TwoTilesets())); }},
    {"each flip and rotation",
     [] {
       const Scene base = TwoTilesets();
       std::vector<uint32_t> gids;
       // The three low bits switch the three flips independently, so 0 to 7 covers all eight
       // orientations. Each is shown by an opaque and a translucent tile, 16 cells in all.
       for (uint32_t flags = 0; flags < 8; ++flags) {
         const uint32_t bits = (flags & 1 ? kFlipX : 0) | (flags & 2 ? kFlipY : 0) | (flags & 4 ? kFlipDiagonal : 0);
         gids.push_back(Gid(base, kLand, 3, bits));
         gids.push_back(Gid(base, kGlass, 0, bits));
       }
       return OverGround(gids);
     }},
    {"a translucent layer",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       scene.layers[1].opacity = 0.49;
       return scene;
     }},
    {"tinted layers, one tint with alpha",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       scene.layers[0].tint = "#ff8040";
       // Tiled writes eight-digit colours with alpha first, so this is alpha c0, red 40, green a0
       // and blue ff.
       scene.layers[1].tint = "#c040a0ff";
       return scene;
     }},
    {"groups: opacity, tint and offset on their layers, hidden children and groups",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       // The number after the name is the parent's position in this list, -1 for none. The top
       // layer goes into "inner", so its opacity becomes 0.8 * 0.75 = 0.6 and its offset (16, 16),
       // with the outer group's tint.
       scene.groups = {{"outer", -1, true, 0.8, "#a0ffa0", 16, 0},
                       {"inner", 0, true, 0.75, "", 0, 16},
                       {"off", 0, false, 1, "", 0, 0}};
       scene.layers[1].group = 1;
       SceneLayer hidden = test::FilledLayer(scene, "hidden", Gid(scene, kLand, 5));
       hidden.group = 1;
       hidden.visible = false;
       // This layer is visible itself and only its group is hidden. Both added layers are filled
       // and lie on top, so drawing either by mistake would cover the map.
       SceneLayer in_hidden_group = test::FilledLayer(scene, "in off", Gid(scene, kLand, 4));
       in_hidden_group.group = 2;
       scene.layers.push_back(hidden);
       scene.layers.push_back(in_hidden_group);
       return scene;
     }},
    {"a hidden layer",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       scene.layers[1].visible = false;
       return scene;
     }},
    {"an infinite map, its chunks left and above the origin",
     [] {
       Scene scene = TwoTilesets();
       scene.infinite = true;
       SceneLayer ground;
       ground.name = "ground";
       ground.x = -11;
       ground.y = -3;
       ground.width = 20;
       ground.height = 7;
       for (int i = 0; i < ground.width * ground.height; ++i) {
         const int x = i % ground.width, y = i / ground.width;
         // Leaves an empty border inside the stored area. With the layer's origin at (-11, -3),
         // the filled cells span columns -9 to 5 and rows -2 to 3 of the map.
         ground.gids.push_back(x >= 2 && x < 17 && y >= 1 ? Gid(scene, kLand, (x + y) % 6) : 0);
       }
       SceneLayer top = ground;
       top.name = "top";
       // Empties the copied cells but keeps the ground's place and size, so the index below counts
       // in the same rows of 20.
       top.gids.assign(top.gids.size(), 0);
       top.gids[3 * 20 + 5] = Gid(scene, kGlass, 1);  // a large tile reaching above the ground
       scene.layers = {ground, top};
       return scene;
     }},
    {"tiles larger and smaller than the grid, overlapping, flipped",
     [] {
       const Scene base = TwoTilesets();
       std::vector<uint32_t> gids(80, 0);
       gids[11] = Gid(base, kGlass, 1);
       gids[12] = Gid(base, kGlass, 1, kFlipX);  // overlaps its neighbour's right half
       gids[21] = Gid(base, kGlass, 2);
       gids[22] = Gid(base, kGlass, 2, kFlipY);
       gids[23] = Gid(base, kGlass, 3);
       // A diagonal flip with one other flip makes a quarter turn.
       gids[33] = Gid(base, kGlass, 1, kFlipDiagonal | kFlipY);
       gids[34] = Gid(base, kLand, 2);   // drawn after its big neighbour, over its right half
       gids[79] = Gid(base, kGlass, 1);  // its top-left part shows at the map's corner
       return OverGround(gids);
     }},
    {"a tile offset of parts of a tile",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       scene.tilesets[kGlass].offset_x = 5;
       scene.tilesets[kGlass].offset_y = -3;
       return scene;
     }},
    {"layer offsets of whole tiles and of pixels",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       // With 16-pixel tiles this layer moves two tiles left and one down, while the next one
       // moves by amounts that are no whole tiles.
       scene.layers[0].offset_x = -32;
       scene.layers[0].offset_y = 16;
       scene.layers[1].offset_x = 6;
       scene.layers[1].offset_y = -9;
       return scene;
     }},
    {"image layers between tile layers, offset by pixels, translucent, tinted, one in an offset group",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       SceneLayer sky;
       sky.name = "sky";
       sky.kind = SceneLayer::kImage;
       sky.picture = PatternTile(11, 70, 45, 200);
       sky.offset_x = 13;
       sky.offset_y = 21;
       sky.opacity = 0.6;
       // Starts as a copy to take over the layer's kind; picture, place and opacity are then set
       // anew.
       SceneLayer sun = sky;
       sun.name = "sun";
       sun.picture = PatternTile(12, 200, 20);  // reaches past the map's right edge
       sun.offset_x = -7;
       sun.offset_y = 90;
       sun.opacity = 1;
       sun.tint = "#80ff40";
       sun.group = 0;
       // The group's offset adds to the sun's own, (-7, 90) + (5, -3) = (-2, 87).
       scene.groups = {{"moved", -1, true, 0.9, "", 5, -3}};
       // Goes in directly above the ground, which moves the top layer from position 1 to 2.
       scene.layers.insert(scene.layers.begin() + 1, sky);
       scene.layers.push_back(sun);
       return scene;
     }},
    {"tile objects, flipped, large, offset by their tileset and layer, between tile layers",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       scene.tilesets[kGlass].offset_x = 3;
       SceneLayer things;
       things.name = "decor";
       things.kind = SceneLayer::kObjects;
       things.offset_y = 2;
       things.opacity = 0.8;
       // Each entry is a tile number with x and y. Tiled places a tile object on an orthogonal map
       // by its bottom-left corner, so y is the lower edge.
       things.tile_objects = {{Gid(scene, kLand, 4), 5, 30},
                              {Gid(scene, kLand, 2, kFlipX), 40, 17},
                              {Gid(scene, kGlass, 1, kFlipY), 70, 100},
                              {Gid(scene, kGlass, 2, kFlipX | kFlipY), 150, 60},
                              {Gid(scene, kGlass, 0), 41, 20}};  // over the second, drawn after it
       scene.layers.insert(scene.layers.begin() + 1, things);
       return scene;
     }},
    {"objects of the map maker's own, left out",
     [] {
       Scene scene = OverGround(Mixed(TwoTilesets()));
       scene.objects =
           R"(  <object id="1" name="chest" type="loot" x="16" y="16" width="16" height="16"/>
  <object id="2" name="lake" x="40" y="40"><polygon points="0,0 20,0 0,20"/></object>
  <object id="3" name="note" x="10" y="70" width="50" height="20"><text>Hello</text></object>
  <object id="4" name="spot" x="90" y="30"><point/></object>
)";
       return scene;
     }},
};

// The map's first frame in the runtime, headless, on a screen of the map's size.
Image32 Played(const test::RuntimeTree& tree, const std::string& map, int width, int height) {
  // The script exits at its second tick, which leaves the first frame to be captured. Map and
  // screenshot keep fixed names in a tree that all drawings share, so each run writes over the
  // last one's files.
  const std::string game =
      tree.WriteGame("tiled",
                     "var frames = 0;\n"
                     "function tick() { if (++frames == 2) Exit(); }\n"
                     "function game() { ChangeMap('t.rmp'); AddFrameHook(1, 'tick'); MapEngine(); }\n",
                     "screen_width=" + std::to_string(width) + "\nscreen_height=" + std::to_string(height) + "\n");
  tree.Write("games/tiled/maps/t.rmp", test::ReadFile(map));
  test::RunOptions options;
  options.args = {"--headless", "--fast", "-game", "tiled", "--screenshot-at", "1:" + tree / "shot.png"};
  const test::RunResult result = tree.Run(options);
  // EXPECT is used because googletest's ASSERT macros can't return from a function with a result.
  // The caller compares the sizes before it reads any pixel.
  EXPECT_EQ(result.exit_code, 0) << result.output;
  Image32 frame;
  EXPECT_TRUE(frame.Load(host::GameFiles(), tree / "shot.png")) << result.output;
  return frame;
}

TEST(MapDrawing, ConvertedMapsPlayAsTiledDrawsThem) {
  test::RuntimeTree tree;
  for (const Drawing& drawing : kDrawings) {
    test::TempDir dir;
    const Scene scene = drawing.make();
    const std::string tmx = test::WriteScene(scene, dir.Path(), "scene");
    const test::ToolRun run = test::RunTalvonTool(dir, "map " + tmx + " " + (dir / "out.rmp"));
    ASSERT_EQ(run.status, 0) << drawing.what << ": " << run.err;
    const test::Painting painting = test::PaintScene(scene);
    const Image32 frame = Played(tree, dir / "out.rmp", painting.width, painting.height);
    // A frame of another size ends the test here, since the loop below reads every position of the
    // painting from it.
    ASSERT_EQ(frame.GetWidth(), painting.width) << drawing.what;
    ASSERT_EQ(frame.GetHeight(), painting.height) << drawing.what;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < painting.height; ++y) {
      for (int x = 0; x < painting.width; ++x) {
        const RGBA got = frame.GetPixel(x, y), want = painting.pixels[size_t(y) * painting.width + x];
        // Alpha is not compared, only the colours that reach the screen.
        if (got.red == want.red && got.green == want.green && got.blue == want.blue) continue;
        // Describes just the first differing pixel and counts the rest, so a drawing that is off
        // everywhere still gives one short message.
        if (wrong++ == 0) {
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got.red) + "," +
                  std::to_string(got.green) + "," + std::to_string(got.blue) + ", Tiled draws " +
                  std::to_string(want.red) + "," + std::to_string(want.green) + "," + std::to_string(want.blue);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << drawing.what << ": " << first;
  }
}

}  // namespace
}  // namespace talvon
