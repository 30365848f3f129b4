// The main script and a map's script keep worlds of their own; the map's
// reaches the main one's as Game. lib/cave.js is the cave's script; the
// party starts a few steps from its chest.
var gold = 5, chestOpened = false, frames = 0;
var log = [];

function EnterMap() { log.push("never called: EnterMap is the map script's"); }
function AddGold(amount) { gold += amount; log.push("AddGold(" + amount + "): " + gold + " gold"); }
function Tick() { if (++frames == 30) Exit(); }

function game() {
  AddPartyCharacter("hero.rss");
  ChangeMap("cave.rmp");
  QueuePersonCommand("", COMMAND_STEP, DIRECTION_RIGHT, 16);  // up against the chest
  AddFrameHook(1, "Tick");
  MapEngine();
  log.forEach(function (line) { console.log(line); });
  console.log("chest opened:", chestOpened, "- the cave's opened:", typeof opened);
}
