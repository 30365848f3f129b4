// The cave north of the village, with the chest that holds the crystal.

function EnterMap() {
  var world = World();
  world.write("map", "cave.rmp");
  world.write("cave_seen", true);
}

function Echo() {
  Say("", "Your footsteps echo through the dark. Water drips somewhere ahead.");
}

// Called in every frame the party stands beside the chest. The chest opens
// in one frame and speaks in the next, so that the text box shows it open; a
// chest opened before shows itself open as soon as the party comes near.
var just_opened = false;

function OpenChest() {
  var world = World();
  SetDoodadFrame(1);
  SetDoodadObstructive(false);
  if (just_opened) {
    just_opened = false;
    Say("Chest", "Inside lies the village crystal, glowing softly. Take it back to Elder Maren!");
  } else if (!world.read("crystal", false)) {
    world.write("crystal", true);
    just_opened = true;
    PlaySound("chest.wav");
  }
}
