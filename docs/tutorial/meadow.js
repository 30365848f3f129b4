// The meadow's own script. The chest is a doodad whose function is OpenChest:
// the map engine calls it in every frame the leader stands beside it.

// Words in a window at the bottom of the screen, over the map as it was last
// drawn, until a key is pressed.
function Say(speaker, text) {
  var w = GetScreenWidth(), h = GetScreenHeight();
  var behind = GrabImage(0, 0, w, h);  // this script's frames are not paced
  ClearKeyQueue();
  DrawWindow(16, h - 68, w - 32, 56);
  SetTextColor(Yellow);
  DrawText(20, h - 66, speaker);
  SetTextColor(White);
  DrawTextBox(20, h - 52, w - 40, 40, 0, text);
  while (!KeysLeft()) FlipScreen();
  GetKey();
  while (AnyKeyPressed()) FlipScreen();  // the key must not walk the party
  behind.blit(0, 0);
}

function OpenChest() {
  SetDoodadFrame(1);              // its second frame: the lid open
  SetDoodadObstructive(false);    // the open chest no longer blocks the way
  var save = OpenFile("meadow.sav");
  if (save.read("opened", false)) return;
  Say("The chest", "Creak! Inside lies an old brass key. Your game is saved.");
  save.write("opened", true);
  save.write("x", GetPartyX());
  save.write("y", GetPartyY());
}
