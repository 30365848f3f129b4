// The keyboard and mouse. The keys come from input.replay: A is tapped, then
// Enter is held while the script polls it.
function game() {
  ClearKeyQueue();
  while (!KeysLeft()) FlipScreen();     // KeysLeft is 1 once a key is queued
  console.log("GetKey() =", GetKey(), "(KEY_A is " + KEY_A + ")");
  while (!KeyPressed(KEY_ENTER)) FlipScreen();
  console.log("KeyPressed(KEY_ENTER) =", KeyPressed(KEY_ENTER), " AnyKeyPressed() =", AnyKeyPressed());
  while (AnyKeyPressed()) FlipScreen();
  console.log("released; mouse at", GetMouseX(), GetMouseY(), " left button:", MouseButtonPressed(0));
  ClearKeyQueue();                      // drops the Enter still queued
  console.log("KeysLeft() after ClearKeyQueue:", KeysLeft());
}
