// A small tour of the script library: text, surfaces turned into images,
// keyboard input, paced frames and a save file.

function MakeBall() {
  var surface = CreateSurface(16, 16);
  surface.setPenColor(White);
  surface.setBrushColor(Color(255, 160, 0));
  surface.circle(8, 8, 7);
  return surface.createImage();
}

// Surface drawing replaces pixels (alpha included), so the frame is drawn
// with lines: a rectangle's brush would punch a transparent hole.
function MakeBackdrop() {
  var w = GetScreenWidth(), h = GetScreenHeight();
  var surface = CreateSurface(w, h);
  for (var y = 0; y < h; y++) {
    surface.setPenColor(Color(20, 30, 60 + y * 0.6));
    surface.line(0, y, w - 1, y);
  }
  surface.setPenColor(LightGrey);
  surface.line(4, 4, w - 5, 4);
  surface.line(4, h - 5, w - 5, h - 5);
  surface.line(4, 4, 4, h - 5);
  surface.line(w - 5, 4, w - 5, h - 5);
  return surface.createImage();
}

function CountVisit() {
  var file = OpenFile("demo.sav");
  var visits = file.read("visits", 0) + 1;
  file.write("visits", visits);
  return visits;
}

function game() {
  var visits = CountVisit();
  var ball = MakeBall();
  var backdrop = MakeBackdrop();
  var x = 152, y = 112;
  SetFrameRate(60);
  while (true) {
    if (KeyPressed(KEY_ESCAPE)) break;
    if (KeyPressed(KEY_LEFT) && x > 8) x -= 2;
    if (KeyPressed(KEY_RIGHT) && x < GetScreenWidth() - 24) x += 2;
    if (KeyPressed(KEY_UP) && y > 40) y -= 2;
    if (KeyPressed(KEY_DOWN) && y < GetScreenHeight() - 24) y += 2;

    backdrop.blit(0, 0);
    SetTextColor(Yellow);
    DrawText(12, 12, "Talvon Demo");
    SetTextColor(White);
    DrawText(12, 26, "Arrow keys move the ball, Escape ends.");
    DrawText(12, GetScreenHeight() - 24, "Visits: " + visits + "   Time: " + Math.floor(GetTime() / 1000) % 1000);
    ball.blit(x, y);
    FlipScreen();
  }
  SetFrameRate(0);
  FadeOut(300);
}
