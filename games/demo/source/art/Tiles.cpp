// The tile sheet of both maps, 8 tiles of 16 x 16 a row. Tile numbers (the
// maps' .tmx files refer to them, plus one):
//   0 grass, 1 flowers, 2 path, 3-5 pond water (animated), 6 tree, 7 rock,
//   8 house wall, 9 roof, 10 door, 11 cave floor, 12 cave wall,
//   13-15 cave pool (animated), 16 cave mouth, 17 bridge.
#include <cmath>
#include <functional>

#include "DemoArt.h"
#include "Files.h"
#include "Pixels.h"

namespace demo {
namespace {

using art::Canvas;
using art::Color;
using art::Rgb;

constexpr int kTile = 16;
constexpr int kColumns = 8;
constexpr int kTileCount = 18;
constexpr float kPi = 3.14159265f;

// Paints one tile whose top-left corner is (ox, oy).
using TilePainter = std::function<void(Canvas&, int ox, int oy)>;

// Noise is sampled at tile-local x and y, so the same seed gives the same pattern wherever the
// tile sits in the sheet. A value below `amount` gives a full speck; others tint the base by up to
// a quarter. For grass (0.12), 0.1 is a speck and 0.5 mixes with weight 0.125.
void Speckled(Canvas& c, int ox, int oy, Color base, Color speck, float amount, int seed) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const float n = Noise(x, y, seed);
      c.Set(ox + x, oy + y, n < amount ? speck : art::Mix(base, speck, n * 0.25f));
    }
}

void Grass(Canvas& c, int ox, int oy) { Speckled(c, ox, oy, Rgb(76, 150, 64), Rgb(110, 184, 84), 0.12f, 1); }

void Flowers(Canvas& c, int ox, int oy) {
  Grass(c, ox, oy);
  const int spots[][2] = {{3, 4}, {11, 3}, {7, 9}, {2, 12}, {12, 12}};
  // Even spots are pink and odd ones yellow. Each bloom is two crossing three-pixel bars, so the
  // pale centre has to be set after both.
  for (int i = 0; i < 5; ++i) {
    const Color petal = i % 2 ? Rgb(250, 240, 120) : Rgb(236, 110, 150);
    FillRect(c, ox + spots[i][0] - 1, oy + spots[i][1], 3, 1, petal);
    FillRect(c, ox + spots[i][0], oy + spots[i][1] - 1, 1, 3, petal);
    c.Set(ox + spots[i][0], oy + spots[i][1], Rgb(250, 250, 230));
  }
}

void Path(Canvas& c, int ox, int oy) { Speckled(c, ox, oy, Rgb(190, 160, 110), Rgb(150, 122, 84), 0.1f, 2); }

// Water whose ripples move a third of a wave on each frame.
void Water(Canvas& c, int ox, int oy, int frame, Color deep, Color light) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // Both factors advance by a third of a turn per frame, so frame 3 would equal frame 0 and
      // the three frames loop.
      const float wave = std::sin((x + y * 0.5f) * 2 * kPi / 16 + frame * 2 * kPi / 3) *
                         std::sin(y * 2 * kPi / 8 + frame * 2 * kPi / 3 + x * 0.2f);
      // The product lies in -1..1. Crests above 0.6 take the plain light colour; the rest mix with
      // a weight from 0.05 (wave -1) to 0.37 (wave 0.6).
      c.Set(ox + x, oy + y, wave > 0.6f ? light : art::Mix(deep, light, 0.25f + 0.2f * wave));
    }
}

void Tree(Canvas& c, int ox, int oy) {
  Grass(c, ox, oy);
  // The trunk goes down before the crown, which then hides its top. The smaller, lighter discs
  // that follow shift towards the upper left, as if lit from there.
  FillRect(c, ox + 6, oy + 10, 4, 6, Rgb(110, 74, 40));
  FillDisc(c, ox + 8, oy + 7, 7.5f, 6.5f, Rgb(34, 96, 44));
  FillDisc(c, ox + 7, oy + 6, 5, 4.5f, Rgb(52, 128, 56));
  FillDisc(c, ox + 6, oy + 4, 2, 1.5f, Rgb(96, 170, 84));
}

void Rock(Canvas& c, int ox, int oy) {
  Grass(c, ox, oy);
  FillDisc(c, ox + 8, oy + 10, 6.5f, 4.5f, Rgb(96, 96, 104));
  FillDisc(c, ox + 7, oy + 9, 4.5f, 3, Rgb(140, 140, 150));
}

void Wall(Canvas& c, int ox, int oy) {
  FillRect(c, ox, oy, kTile, kTile, Rgb(220, 200, 160));
  for (int y = 3; y < kTile; y += 5) FillRect(c, ox, oy + y, kTile, 1, Rgb(180, 150, 110));
  // Painted after the board lines at y 3, 8 and 13, so that the one at 8 doesn't cross the glass.
  // The bar at x 7 splits columns 4 to 10 into two panes of three.
  FillRect(c, ox + 4, oy + 5, 7, 5, Rgb(90, 120, 170));  // a window
  FillRect(c, ox + 7, oy + 5, 1, 5, Rgb(220, 200, 160));
}

void Roof(Canvas& c, int ox, int oy) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // Courses are four pixels high and every other one is shifted by half a shingle: upright
      // seams fall at x 0 and 8 in the first, 4 and 12 in the second. Both patterns divide 16, so
      // neighbouring roof tiles join up.
      const bool seam = y % 4 == 3 || (x + (y / 4) * 4) % 8 == 0;
      c.Set(ox + x, oy + y, seam ? Rgb(120, 40, 36) : Rgb(176, 64, 52));
    }
}

void Door(Canvas& c, int ox, int oy) {
  Wall(c, ox, oy);
  // Large enough to cover the whole window that Wall painted. The lighter panel leaves a one-pixel
  // frame at the left, top and right.
  FillRect(c, ox + 3, oy + 2, 10, 14, Rgb(110, 70, 36));
  FillRect(c, ox + 4, oy + 3, 8, 13, Rgb(140, 92, 48));
  c.Set(ox + 10, oy + 10, Rgb(240, 210, 90));
}

void CaveFloor(Canvas& c, int ox, int oy) { Speckled(c, ox, oy, Rgb(122, 104, 88), Rgb(150, 130, 108), 0.08f, 3); }

void CaveWall(Canvas& c, int ox, int oy) {
  Speckled(c, ox, oy, Rgb(52, 40, 50), Rgb(84, 66, 78), 0.2f, 4);
  FillRect(c, ox, oy, kTile, 2, Rgb(104, 86, 96));  // a lit top edge
  FillRect(c, ox, oy + 14, kTile, 2, Rgb(28, 22, 32));
  // Sampled at the tile's corner in the sheet, so one value decides for the whole tile, and moving
  // the tile within the sheet may change the outcome.
  if (Noise(ox, oy, 5) > 0.5f) FillRect(c, ox + 5, oy + 6, 2, 2, Rgb(120, 220, 230));  // a glint of crystal
}

void CaveMouth(Canvas& c, int ox, int oy) {
  Grass(c, ox, oy);
  FillDisc(c, ox + 8, oy + 10, 8, 9, Rgb(90, 84, 92));
  FillDisc(c, ox + 8, oy + 11, 5.5f, 7, Rgb(12, 8, 16));
}

void Bridge(Canvas& c, int ox, int oy) {
  // The colours repeat the pond's in MakeTiles and need changing together. Water shows through the
  // one-pixel gaps between planks, at x 3, 7, 11 and 15; the rails come last to run across them.
  Water(c, ox, oy, 0, Rgb(40, 90, 170), Rgb(150, 200, 240));
  for (int x = 0; x < kTile; x += 4) FillRect(c, ox + x, oy + 1, 3, 14, Rgb(150, 104, 60));
  FillRect(c, ox, oy + 1, kTile, 1, Rgb(96, 64, 36));
  FillRect(c, ox, oy + 14, kTile, 1, Rgb(96, 64, 36));
}

}  // namespace

bool MakeTiles(const std::string& path) {
  const Color pond_deep = Rgb(40, 90, 170), pond_light = Rgb(150, 200, 240);
  const Color cave_deep = Rgb(20, 40, 90), cave_light = Rgb(90, 160, 200);
  // The position in this array is the tile number, so inserting or reordering entries changes what
  // existing maps show. kTileCount has to grow with the list: an entry without a painter would be
  // an empty std::function, which throws when called.
  const TilePainter painters[kTileCount] = {Grass,
                                            Flowers,
                                            Path,
                                            [=](Canvas& c, int x, int y) { Water(c, x, y, 0, pond_deep, pond_light); },
                                            [=](Canvas& c, int x, int y) { Water(c, x, y, 1, pond_deep, pond_light); },
                                            [=](Canvas& c, int x, int y) { Water(c, x, y, 2, pond_deep, pond_light); },
                                            Tree,
                                            Rock,
                                            Wall,
                                            Roof,
                                            Door,
                                            CaveFloor,
                                            CaveWall,
                                            [=](Canvas& c, int x, int y) { Water(c, x, y, 0, cave_deep, cave_light); },
                                            [=](Canvas& c, int x, int y) { Water(c, x, y, 1, cave_deep, cave_light); },
                                            [=](Canvas& c, int x, int y) { Water(c, x, y, 2, cave_deep, cave_light); },
                                            CaveMouth,
                                            Bridge};
  // Rounds up so that a partly filled last row still gets its space: (18 + 7) / 8 = 3 rows, a
  // sheet of 128 x 48.
  const int rows = (kTileCount + kColumns - 1) / kColumns;
  Canvas sheet(kColumns * kTile, rows * kTile);
  // Tile 12, for example, lands in column 4 of row 1, at (64, 16).
  for (int i = 0; i < kTileCount; ++i) painters[i](sheet, (i % kColumns) * kTile, (i / kColumns) * kTile);
  return art::WritePng(path, sheet);
}

}  // namespace demo
