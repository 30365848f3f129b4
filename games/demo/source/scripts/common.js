// What the map scripts share (the build puts this file in front of each of
// them). Text boxes: the map as it was last drawn, a window of the game's
// window style at the bottom of the screen, and the speaker's words in it
// until a key is pressed.
function Say(speaker, text) {
  var w = GetScreenWidth(), h = GetScreenHeight();
  var behind = GrabImage(0, 0, w, h);
  ClearKeyQueue();
  behind.blit(0, 0);
  DrawWindow(16, h - 68, w - 32, 56);
  SetTextColor(Color(255, 222, 130));
  DrawText(20, h - 66, speaker);
  SetTextColor(White);
  DrawTextBox(20, h - 52, w - 40, 40, 0, text);
  // Flipping while waiting keeps the window answering (and lets the test
  // driver, which acts at flips, press its keys).
  while (!KeysLeft()) FlipScreen();
  GetKey();
  // The key that closed the box must not walk the party or open the menu.
  while (AnyKeyPressed()) FlipScreen();
  behind.blit(0, 0);
}

// What the party has done, kept for every script of the game.
function World() {
  return OpenFile("world.dat");
}

// Every way out of a map, warps and loading a saved game, whooshes.
function LeaveMap() {
  PlaySound("warp.wav");
}
