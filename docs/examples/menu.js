// A vertical and a horizontal menu in the current window style and font;
// each returns the index chosen, or -1 for Escape. The keys come from
// menu.replay: Down and Enter, then Right and Enter.
function game() {
  SetWindowStyle("reference.rws");
  var items = Menu();
  items.addItem("Sword");
  items.addItem("Shield");
  items.addItem("Potion");
  var chosen = items.executeVertical(16, 16, 100, 36, 12);
  var answer = Menu();
  answer.addItem("Yes");
  answer.addItem("No");
  var yes = answer.executeHorizontal(16, 80, 120, 12, 50);
  DrawText(16, 120, "executeVertical returned " + chosen);
  DrawText(16, 132, "executeHorizontal returned " + yes);
  FlipScreen();
}
