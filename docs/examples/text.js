// Text in the game's fonts and colours, a window of the window style, and a
// text box that wraps its text inside it.
function game() {
  DrawText(8, 8, "The system font, until SetFont");
  SetFont("serif.rfn");
  SetTextColor(Cyan);
  DrawText(8, 24, "serif.rfn in Cyan");
  var width = StringWidth("serif.rfn in Cyan");
  SetTextColor(Grey);
  DrawText(8 + width + 8, 24, "<- " + width + " pixels wide");

  SetWindowStyle("reference.rws");
  DrawWindow(16, 60, 180, 60);           // the inside of the window: its frame goes around it
  SetFont("sans.rfn");
  SetTextColor(White);
  DrawTextBox(16, 60, 180, 60, 0,
              "DrawTextBox wraps its words at the width of the box and cuts its lines at its height, " +
              "so this sentence never leaves the window it is written in, however long it grows.");
  SetTextColor(Yellow);
  DrawTextBox(216, 60, 90, 60, 12, "An offset of 12 moves the text a line down.");
  FlipScreen();
}
