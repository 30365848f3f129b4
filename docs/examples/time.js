// The clock, Delay, and frames paced by SetFrameRate.
function game() {
  var start = GetTime();
  Delay(250);
  console.log("Delay(250) took", GetTime() - start, "ms");
  SetFrameRate(20);
  start = GetTime();
  for (var i = 0; i < 10; i++) FlipScreen();  // each flip waits for its frame's time
  console.log("10 frames at 20 a second took", GetTime() - start, "ms");
  Delay(-5);                                   // nothing to wait for
  console.log("screen", GetScreenWidth(), "x", GetScreenHeight());
}
