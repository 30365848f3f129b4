/*
 * Paints the starter game's tile sheet, hero sheet and window frame from filled rectangles, discs
 * and single pixels. Each painter places its shapes by tile, frame or part within one image and
 * paints from back to front, so the order of the calls decides what stays visible. The layouts
 * have to agree with the map and the conversion arguments in NewCommand.cpp, which cut these
 * sheets up again.
 */
#include "tools/talvon-tool/NewGamePictures.h"

namespace talvon::tool {

namespace {

constexpr RGBA kGrass{84, 160, 72, 255}, kGrassDark{62, 132, 58, 255};
constexpr RGBA kPath{206, 184, 128, 255}, kPathDark{180, 156, 104, 255};
constexpr RGBA kLeaves{34, 100, 44, 255}, kBark{110, 72, 40, 255};
constexpr RGBA kBoard{222, 196, 140, 255};
constexpr RGBA kSkin{240, 196, 160, 255}, kHair{90, 56, 32, 255}, kCoat{52, 92, 180, 255}, kBoots{40, 36, 48, 255};
constexpr RGBA kFrameLight{220, 228, 255, 255}, kFrameDark{40, 52, 120, 255}, kInside{24, 32, 88, 224};

// Width and height are counts: x = 3 with a width of 18 covers columns 3 to 20.
void Fill(Image32& image, int x, int y, int width, int height, RGBA color) {
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) image.SetPixel(column, row, color);
  }
}

// A ground of one colour with a few darker specks, the same in every tile.
void Ground(Image32& image, int tile, RGBA color, RGBA speck) {
  const int x = tile * kNewGameTile;
  Fill(image, x, 0, kNewGameTile, kNewGameTile, color);
  // The remainders keep each speck inside its own 16 x 16 tile: i = 2 gives 17 % 16 = 1 across and
  // 12 down.
  for (int i = 0; i < 7; ++i) image.SetPixel(x + (i * 7 + 3) % 16, (i * 5 + 2) % 16, speck);
}

// The centre pixel counts, so a disc is 2 * radius + 1 pixels across. The tree's, with radius 6 at
// (8, 7), reaches columns 2 to 14 and rows 1 to 13 of its tile.
void Disc(Image32& image, int cx, int cy, int radius, RGBA color) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      if (x * x + y * y <= radius * radius) image.SetPixel(cx + x, cy + y, color);
    }
  }
}

// One frame of the hero facing a direction (0 up, 1 right, 2 down, 3 left),
// its legs apart in the second frame.
void Hero(Image32& sheet, int direction, int frame) {
  const int x = frame * kNewGameTile, y = direction * kNewGameTile;
  Fill(sheet, x + 5, y + 1, 6, 6, kSkin);
  // Seen from behind, the hair hides the whole face; otherwise it takes the top two rows.
  Fill(sheet, x + 5, y + 1, 6, direction == 0 ? 6 : 2, kHair);
  if (direction == 2) {
    sheet.SetPixel(x + 6, y + 4, kBoots);
    sheet.SetPixel(x + 9, y + 4, kBoots);
  } else if (direction != 0) {
    // From the side a single eye shows, towards the way the hero faces.
    sheet.SetPixel(x + (direction == 1 ? 9 : 6), y + 4, kBoots);
  }
  Fill(sheet, x + 4, y + 7, 8, 5, kCoat);
  // Each leg moves one pixel outwards, to columns 4 and 10, still under the coat's columns 4 to
  // 11.
  const int apart = frame == 1 ? 1 : 0;
  Fill(sheet, x + 5 - apart, y + 12, 2, 3, kBoots);
  Fill(sheet, x + 9 + apart, y + 12, 2, 3, kBoots);
}

}  // namespace

Image32 PaintTiles() {
  Image32 tiles(kNewGameTileCount * kNewGameTile, kNewGameTile);
  Ground(tiles, kGrassTile, kGrass, kGrassDark);
  Ground(tiles, kPathTile, kPath, kPathDark);
  Ground(tiles, kTreeTile, kGrass, kGrassDark);
  Fill(tiles, kTreeTile * kNewGameTile + 7, 10, 2, 6, kBark);
  // Painted after the trunk so that the leaves cover its top.
  Disc(tiles, kTreeTile * kNewGameTile + 8, 7, 6, kLeaves);
  Ground(tiles, kSignTile, kGrass, kGrassDark);
  Fill(tiles, kSignTile * kNewGameTile + 7, 9, 2, 7, kBark);
  Fill(tiles, kSignTile * kNewGameTile + 2, 3, 12, 7, kBark);
  Fill(tiles, kSignTile * kNewGameTile + 3, 4, 10, 5, kBoard);
  return tiles;
}

Image32 PaintHero() {
  Image32 sheet(2 * kNewGameTile, 4 * kNewGameTile);  // transparent
  for (int direction = 0; direction < 4; ++direction) {
    for (int frame = 0; frame < 2; ++frame) Hero(sheet, direction, frame);
  }
  return sheet;
}

// The light lines take the fourth and fifth pixels of the 8-pixel edge parts on all four sides (3
// and 4, or 16 + 3 = 19 and 20), so edges and corners join without a step.
Image32 PaintWindowFrame() {
  Image32 frame(24, 24);
  Fill(frame, 0, 0, 24, 24, kInside);
  Fill(frame, 0, 0, 24, 8, kFrameDark);
  Fill(frame, 0, 16, 24, 8, kFrameDark);
  Fill(frame, 0, 8, 8, 8, kFrameDark);
  Fill(frame, 16, 8, 8, 8, kFrameDark);
  // A light line along the middle of each edge, carried through the corners.
  Fill(frame, 3, 3, 18, 2, kFrameLight);
  Fill(frame, 3, 19, 18, 2, kFrameLight);
  Fill(frame, 3, 3, 2, 18, kFrameLight);
  Fill(frame, 19, 3, 2, 18, kFrameLight);
  Fill(frame, 8, 8, 8, 8, kInside);
  return frame;
}

}  // namespace talvon::tool
