// Talvon Demo: the intro, then Brookvale and its cave with a party of three.
// A clock runs from a frame hook and brings the night on; Enter opens the
// menu, which saves and loads the game through a file object; Escape ends.

var clock = 17 * 60;  // minutes since midnight; the demo starts late in the afternoon

// The mask of each hour that changes the light: dusk, night, dawn, day.
var LIGHT = [
  {hour: 19, colour: Color(90, 40, 60, 90)},
  {hour: 21, colour: Color(10, 20, 70, 150)},
  {hour: 5, colour: Color(120, 80, 60, 70)},
  {hour: 7, colour: Color(0, 0, 0, 0)},
];

function LightAt(minutes) {
  var hour = Math.floor(minutes / 60);
  var light = LIGHT[LIGHT.length - 1].colour;
  // The last change at or before this hour, counting around midnight.
  var best = -1;
  for (var i = 0; i < LIGHT.length; i++) {
    var since = (hour - LIGHT[i].hour + 24) % 24;
    if (best < 0 || since < best) {
      best = since;
      light = LIGHT[i].colour;
    }
  }
  return light;
}

function ClockText() {
  var hours = Math.floor(clock / 60), minutes = clock % 60;
  return (hours < 10 ? "0" : "") + hours + ":" + (minutes < 10 ? "0" : "") + minutes;
}

// A frame hook once a second: ten minutes of the day pass, and on the hours
// that change the light the mask fades to the new colour over three seconds.
function Tick() {
  clock = (clock + 10) % (24 * 60);
  if (clock % 60 != 0) return;
  for (var i = 0; i < LIGHT.length; i++) {
    if (LIGHT[i].hour * 60 == clock) SetColorMask(LIGHT[i].colour, 3000);
  }
}

// A frame hook every frame: Enter opens the menu.
function WatchMenuKey() {
  if (KeyPressed(KEY_ENTER)) GameMenu();
}

function Save() {
  var world = OpenFile("world.dat"), slot = OpenFile("slot1.sav");
  slot.write("map", world.read("map", "village.rmp"));
  slot.write("cave_seen", world.read("cave_seen", false));
  slot.write("crystal", world.read("crystal", false));
  slot.write("clock", clock);
  slot.write("saved", true);
  PlaySound("save.wav");
}

// False when nothing was saved yet.
function Load() {
  var world = OpenFile("world.dat"), slot = OpenFile("slot1.sav");
  if (!slot.read("saved", false)) return false;
  world.write("cave_seen", slot.read("cave_seen", false));
  world.write("crystal", slot.read("crystal", false));
  clock = slot.read("clock", clock);
  SetColorMask(LightAt(clock), 500);
  ChangeMap(slot.read("map", "village.rmp"));
  return true;
}

function GameMenu() {
  PlaySound("menu.wav");
  var w = GetScreenWidth();
  var behind = GrabImage(0, 0, w, GetScreenHeight());
  var menu = Menu();
  var items = ["Back to the game", "Save", "Load", "Leave the demo"];
  for (var i = 0; i < items.length; i++) menu.addItem(items[i]);
  behind.blit(0, 0);
  DrawWindow(w - 92, 12, 80, 12);
  DrawText(w - 88, 12, "Time " + ClockText());
  var chosen = menu.executeVertical(16, 12, 120, 48, 12);
  while (AnyKeyPressed()) FlipScreen();
  if (chosen == 1) Save();
  if (chosen == 2 && !Load()) PlaySound("menu.wav");
  if (chosen == 3) Exit();
}

function game() {
  SetWindowStyle("demo.rws");
  ChangeMusic("village.mid");
  PlayAnimation("intro.flc");
  ClearKeyQueue();
  while (AnyKeyPressed()) FlipScreen();

  AddPartyCharacter("hero.rss");
  AddPartyCharacter("mage.rss");
  AddPartyCharacter("knight.rss");
  OpenFile("world.dat").write("crystal", false);
  OpenFile("world.dat").write("cave_seen", false);
  AddFrameHook(60, "Tick");
  AddFrameHook(1, "WatchMenuKey");
  ChangeMap("village.rmp");
  MapEngine();
  FadeOut(500);
}
