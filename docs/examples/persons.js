// Persons on a map: made, moved by their commands, asked where they stand;
// the map's sizes, the camera's point and the screen's shapes in a HUD.
var frames = 0;

function Hud() {
  Rectangle(4, 4, 64, 8, Color(0, 0, 0, 128));
  Rectangle(5, 5, frames * 2, 6, Green);
  OutlinedRectangle(4, 4, 64, 8, White);
  Line(0, 230, 319, 230, Yellow);
  Point(MapToScreenX(GetPersonX("scout")), MapToScreenY(GetPersonY("scout")) + 4, Red);  // under its feet
}

function Tick() {
  if (++frames == 30) Exit();
}

function game() {
  AddPartyCharacter("walker.rss");
  ChangeMap("square.rmp");
  console.log("map", GetCurrentMap(), "layers", GetLayerCount(), "of", GetLayerWidth(0), "x", GetLayerHeight(0),
              "tiles of", GetTileWidth(), "x", GetTileHeight(), "=", GetMapWidth(), "x", GetMapHeight(), "pixels");
  CreatePerson("scout", "hero.rss", 40, 120, 0);       // facing down, blocking others
  CreatePerson("cat", "walker.rss", 200, 120, 0);
  SetPersonSpeed("scout", 1.5);
  QueuePersonCommand("scout", COMMAND_STEP_TILE, DIRECTION_RIGHT, 2);  // 32 pixels
  QueuePersonCommand("scout", COMMAND_FACE, DIRECTION_UP);
  QueuePersonCommand("scout", COMMAND_CALL, function (name) { console.log(name, "arrived at", GetPersonX(name)); });
  SetPersonFollow("cat", "scout", 30);
  console.log("persons", GetPersonList().join(", "), "queue empty:", IsCommandQueueEmpty("scout"),
              "speed", GetPersonSpeed("scout"));
  console.log("at (40, 120):", GetPersonAt(40, 120, 0), " at (0, 0):", GetPersonAt(0, 0, 0));
  AddFrameHook(1, "Tick");
  AddRenderHook("Hud");
  MapEngine();
  console.log("scout", GetPersonX("scout"), GetPersonY("scout"), "facing", GetPersonDirection("scout"),
              "cat", GetPersonX("cat"), "distance", GetPersonDistance("scout", "cat"),
              "touching", IsPersonTouching("scout", "cat"));
  console.log("camera", GetCameraX(), GetCameraY(), "map (120, 120) on screen",
              MapToScreenX(120), MapToScreenY(120), "screen (0, 0) on map", ScreenToMapX(0), ScreenToMapY(0));
  AttachCamera("scout");
  SetCameraPosition(500, 500);                          // kept inside the map as drawn
  console.log("camera set", GetCameraX(), GetCameraY(), "locked", IsPartyInputLocked());
}
