// The cave north of the village, with the chest that holds the crystal.

function EnterMap() {
  var world = World();
  world.write("map", "cave.rmp");
  world.write("cave_seen", true);
}

function Echo() {
  Say("", "Your footsteps echo through the dark. Water drips somewhere ahead.");
}

// Called in every frame the party stands beside the chest; a chest opened
// before shows itself open as soon as the party comes near.
function OpenChest() {
  var world = World();
  var opened = world.read("crystal", false);
  SetDoodadFrame(1);
  SetDoodadObstructive(false);
  if (opened) return;
  world.write("crystal", true);
  PlaySound("chest.wav");
  Say("Chest", "Inside lies the village crystal, glowing softly. Take it back to Elder Maren!");
}
