// Brookvale, the village: its people speak when the party steps up to them.

function EnterMap() {
  World().write("map", "village.rmp");
}

function TalkToElder() {
  var world = World();
  if (world.read("crystal", false)) {
    Say("Elder Maren", "The crystal! Its light will keep Brookvale warm through the long nights. Thank you, friends.");
  } else if (world.read("cave_seen", false)) {
    Say("Elder Maren", "You found the cave. The crystal lies in a chest deep inside, past the still pool.");
  } else {
    Say("Elder Maren", "Travellers! Our village crystal was lost in the cave to the north. Will you bring it back before nightfall?");
  }
}

function TalkToGirl() {
  Say("Lina", "The fish in the pond only come out at night. Press Enter if you want to rest, save or load.");
}

function ElderDoor() {
  Say("Door", "The elder's house. It smells of herbs and woodsmoke.");
}

function CottageDoor() {
  Say("Door", "Locked. Someone is snoring inside.");
}
