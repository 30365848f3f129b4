// A FLIC animation of anim/, shown full-screen over and over until a key
// (from animation.replay) is pressed.
function game() {
  PlayAnimation("intro.flc");
  console.log("the animation ended at the key; KeysLeft() =", KeysLeft());
}
