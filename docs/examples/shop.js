// A shop whose wares the party can't afford are disabled: drawn dimmed, and
// the arrow passes over them. A menu of disabled items only is left with
// Escape. The keys come from shop.replay: Down and Enter, then Enter (which
// chooses nothing) and Escape.
function game() {
  SetWindowStyle("reference.rws");
  var gold = 40;
  var wares = [["Sword", 120], ["Shield", 30], ["Helmet", 60], ["Potion", 10]];
  var shop = Menu();
  wares.forEach(function (ware) { shop.addItem(ware[0] + "  " + ware[1], ware[1] <= gold); });
  DrawText(16, 4, "Gold: " + gold);
  var chosen = shop.executeVertical(16, 24, 120, 48, 12);   // starts on the Shield, Down skips the Helmet
  console.log("bought", wares[chosen][0]);
  var soldOut = Menu();
  soldOut.addItem("Sword");
  soldOut.addItem("Shield");
  soldOut.setItemEnabled(0, false);
  soldOut.setItemEnabled(1, false);
  console.log("sold out:", soldOut.executeVertical(16, 100, 120, 24, 12));
}
