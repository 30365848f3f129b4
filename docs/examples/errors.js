// A file that can't be loaded ends the game with a message naming it.
function game() {
  LoadImage("no-such-picture.png");
}
