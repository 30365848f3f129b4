// Drawing on a surface, turning it into an image, and what the screen's
// clipping rectangle and colour mask do to what is drawn after them.
function game() {
  ClearScreen();
  var s = CreateSurface(100, 70);
  s.setPenColor(White);
  s.setBrushColor(Blue);
  s.rectangle(4, 4, 44, 30);           // corners, outline in the pen, inside in the brush
  s.setBrushColor(Color(255, 0, 0, 128));
  s.circle(72, 20, 16);                // centre and radius
  s.setPenColor(Yellow);
  s.line(4, 40, 96, 66);
  for (var x = 4; x < 96; x += 4) s.setPixel(x, 50);
  s.blit(10, 10);                      // the surface itself, drawn at once

  var image = s.createImage();         // a copy: later drawing on s doesn't change it
  s.setPenColor(Green);
  s.line(0, 0, 99, 69);
  image.blit(120, 10);

  SetClippingRectangle(230, 10, 50, 40);  // only this part of the screen is drawn on
  image.blit(220, 0);
  SetClippingRectangle(0, 0, GetScreenWidth(), GetScreenHeight());

  image.blit(10, 100);
  SetClippingRectangle(10, 100, 100, 35);
  ApplyColorMask(Color(0, 255, 0, 96));   // tints what is already on the screen
  SetClippingRectangle(0, 0, GetScreenWidth(), GetScreenHeight());
  FlipScreen();
}
