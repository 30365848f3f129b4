// The Meadow Chest, step 5: the title is a menu that continues a saved game.
function Title() {
  var w = GetScreenWidth();
  var save = OpenFile("meadow.sav");
  ClearScreen();
  SetFont("serif.rfn");
  SetTextColor(Yellow);
  DrawText((w - StringWidth("The Meadow Chest")) / 2, 70, "The Meadow Chest");
  SetFont("sans.rfn");
  SetTextColor(LightGrey);
  if (save.read("opened", false)) DrawText(96, 190, "Saved: the chest is open.");
  var menu = Menu();
  menu.addItem("New game");
  menu.addItem("Continue");
  menu.addItem("Quit");
  return menu.executeVertical(112, 116, 96, 36, 12);  // -1 for Escape
}

function game() {
  SetWindowStyle("reference.rws");
  AddPartyCharacter("walker.rss");
  AddPartyCharacter("knight.rss");
  AddPartyCharacter("mage.rss");
  // Once: after Escape the map stays loaded, and MapEngine runs it again.
  ChangeMap("meadow.rmp");
  while (true) {
    var choice = Title();
    if (choice == -1 || choice == 2) return;
    var save = OpenFile("meadow.sav");
    if (choice == 1) {
      SetPartyPosition(save.read("x", 152), save.read("y", 120), 0, 2);
    } else {
      SetPartyPosition(152, 120, 0, 2);  // where the map starts
    }
    MapEngine();  // Escape comes back to the title
  }
}
