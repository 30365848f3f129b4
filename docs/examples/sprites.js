// Parts of an image, and a spriteset's frames drawn by the script itself:
// the same hero.rss a party member or a person would walk with.
function game() {
  var tiles = LoadImage("tiles.png");        // 128 x 48: eight tiles of 16 x 16 in each of three rows
  tiles.blit(8, 8);
  tiles.blitPart(8, 70, 16, 0, 16, 16);      // the second tile of the first row
  tiles.blitPart(32, 70, 0, 16, 48, 8);      // the top half of the first three of the second row
  tiles.blitPart(88, 70, 120, 0, 16, 16);    // reaching past the right edge: only 8 x 16 shows
  for (var d = 0; d < 8; d++) DrawSpritesetFrame("hero.rss", d, 0, 8 + d * 20, 110);
  for (var f = 0; f < 4; f++) DrawSpritesetFrame("hero.rss", DIRECTION_DOWN, f, 8 + f * 20, 150);  // frame 3 is frame 0
  DrawText(8, 94, "blitPart: a tile, half a row, an edge");
  DrawText(8, 136, "DrawSpritesetFrame: each direction");
  DrawText(8, 176, "and the frames facing down");
  FlipScreen();
}
