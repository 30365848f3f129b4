// An image loaded from images/, a part of the screen grabbed back into an
// image (only while frames are not paced), and the frame rate setting.
function game() {
  var tiles = LoadImage("tiles.png");
  tiles.blit(8, 8);
  console.log("rate before", GetFrameRate());
  SetFrameRate(0);                         // GrabImage refuses while a rate is set
  var part = GrabImage(8, 8, 48, 16);
  part.blit(8, 100);
  part.blit(60, 100);
  SetFrameRate(30);
  console.log("rate after", GetFrameRate());
  DrawText(8, 120, "GrabImage(8, 8, 48, 16), blitted twice");
  FlipScreen();
}
