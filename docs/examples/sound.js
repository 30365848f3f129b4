// Music and sounds (files of music/ and sounds/), and the fades.
function game() {
  ChangeMusic("village.mid");    // loops until changed
  PlaySound("chest.wav");        // four sounds may play at once
  SetTextColor(Yellow);
  DrawText(100, 110, "Fading in...");
  FadeIn(250);                   // the screen as drawn, from black
  FadeOut(250);                  // and back to black
  ChangeMusic("");               // stops the music
  PlaySound("");                 // releases the sounds
  console.log("the fades took their time and the music stopped");
}
