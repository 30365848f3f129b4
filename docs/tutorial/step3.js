// The Meadow Chest, step 3: a party of three walks the map.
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
  SetWindowStyle("reference.rws");  // for the chest's words, step 4
  AddPartyCharacter("walker.rss");  // the leader: the arrow keys walk it
  AddPartyCharacter("knight.rss");  // followers walk its trail
  AddPartyCharacter("mage.rss");
  ChangeMap("meadow.rmp");
  MapEngine();
}
