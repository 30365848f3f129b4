// The Meadow Chest, step 1: a title screen that waits for a key.
function Title() {
  var w = GetScreenWidth();
  ClearScreen();
  SetFont("serif.rfn");
  SetTextColor(Yellow);
  DrawText((w - StringWidth("The Meadow Chest")) / 2, 90, "The Meadow Chest");
  SetFont("sans.rfn");
  SetTextColor(LightGrey);
  DrawText((w - StringWidth("Press a key")) / 2, 140, "Press a key");
  ClearKeyQueue();
  while (!KeysLeft()) FlipScreen();  // keep showing frames while waiting
  GetKey();
}

function game() {
  Title();
}
