// A map and its engine: tiles read and changed, the party placed, a frame
// hook that ends the run, a render hook that draws a HUD, and a colour mask.
var frames = 0;

function Hud() {
  SetTextColor(White);
  DrawText(4, 4, "x " + GetPartyX() + "  y " + GetPartyY() + "  layer " + GetPartyLayer() +
                 "  facing " + GetPartyDirection());
}

function Tick() {
  if (++frames == 30) Exit();         // Escape would end it too
}

function game() {
  AddPartyCharacter("walker.rss");
  AddPartyCharacter("hero.rss");        // a follower, 16 steps behind the leader
  ChangeMap("square.rmp");
  console.log("tile", GetTile(3, 3, 0), "at (3, 3)");
  SetTile(3, 3, 0, GetTile(9, 3, 0));   // the water's tile in place of the grass
  SetTile(4, 3, 0, GetTile(9, 3, 0));
  console.log("tile", GetTile(3, 3, 0), "at (3, 3) after SetTile");
  SetPartyPosition(88, 72, 0, 2);       // x, y in map pixels, layer, facing right
  AddFrameHook(1, "Tick");
  AddFrameHook(10, "Missing");          // a name the script lacks is skipped
  RemoveFrameHook("Missing");
  AddRenderHook("Hud");
  SetColorMask(Color(0, 0, 64, 96), 0); // at once: a night-blue tint over the map
  MapEngine();
  console.log("MapEngine returned after", frames, "frames");
  RemoveRenderHook("Hud");
  ClearParty();
  console.log("after ClearParty:", GetPartyX(), GetPartyY());
}
