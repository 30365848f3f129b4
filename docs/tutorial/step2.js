// The Meadow Chest, step 2: after the title, the map made in Tiled.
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
  while (!KeysLeft()) FlipScreen();
  GetKey();
}

function game() {
  Title();
  ChangeMap("meadow.rmp");
  MapEngine();  // until Escape
}
