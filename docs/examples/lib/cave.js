// The cave's own script (cave.tmx names it): its EnterMap and its chest's
// function are its own, whatever the main script calls its functions. Game
// is the main script's world.
var opened = false;

function EnterMap() {
  Game.log.push("the cave's EnterMap: " + Game.gold + " gold");
  AddRenderHook("Purse");             // a hook may name this script's own function
}

function OpenChest() {                // the chest's doodad function
  if (opened) return;
  opened = true;
  SetDoodadFrame(1);
  Game.AddGold(50);                   // the main script's function, in the main script's world
  Game.chestOpened = true;            // and its variable
}

function Purse() { DrawText(4, 4, "Gold: " + Game.gold); }
