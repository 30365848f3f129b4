// The Meadow Chest, step 6: persons that live. A guard walks her patrol, a
// knight follows the party, a cut-scene walks two persons while the party
// waits, a rival chases the party, and a bar shows the party's strength.
var strength = 10;
var caption = "";
var frame = 0;

function Count() { ++frame; }

// The strength bar and, while there is one, a caption; over every frame.
function Hud() {
  Rectangle(8, 8, 102, 10, Color(0, 0, 0, 160));           // the empty bar
  Rectangle(9, 9, strength * 10, 8, Color(200, 40, 40));   // its full part
  Line(9, 9, 8 + strength * 10, 9, Color(255, 150, 150));  // a highlight along its top
  OutlinedRectangle(7, 7, 104, 12, White);                 // its frame
  if (caption == "") return;
  Rectangle(0, 204, GetScreenWidth(), 36, Color(0, 0, 64, 200));
  DrawText(8, 214, caption);
}

// Four tiles right, a rest, four tiles back, a rest, and again.
function Patrol(name) {
  QueuePersonCommand(name, COMMAND_STEP_TILE, DIRECTION_RIGHT, 4);
  QueuePersonCommand(name, COMMAND_WAIT, 30);
  QueuePersonCommand(name, COMMAND_STEP_TILE, DIRECTION_LEFT, 4);
  QueuePersonCommand(name, COMMAND_WAIT, 30);
  QueuePersonCommand(name, COMMAND_CALL, Patrol);  // called with the person's name
}

// Promises that a person has walked some tiles, or waited some frames.
function Walk(name, direction, tiles) {
  return new Promise(function (done) {
    QueuePersonCommand(name, COMMAND_STEP_TILE, direction, tiles);
    QueuePersonCommand(name, COMMAND_CALL, done);
  });
}
function Rest(name, frames) {
  return new Promise(function (done) {
    QueuePersonCommand(name, COMMAND_WAIT, frames);
    QueuePersonCommand(name, COMMAND_CALL, done);
  });
}

// The elder and the mage walk up to the party, the camera on the elder, and
// the elder speaks; then they leave and the rival comes.
async function Meeting() {
  SetPartyInputLocked(true);
  CreatePerson("elder", "elder.rss", 440, 248, 0);
  CreatePerson("mage", "mage.rss", 456, 232, 0);
  SetPersonSpeed("elder", 2);
  SetPersonSpeed("mage", 2);
  AttachCamera("elder");
  await Promise.all([Walk("elder", DIRECTION_LEFT, 16), Walk("mage", DIRECTION_LEFT, 15)]);
  console.log("frame " + frame + ": the elder is at " + GetPersonX("elder") + ", the camera at " + GetCameraX());
  caption = "Elder: a rival roams these fields. Keep your strength!";
  await Rest("elder", 90);
  caption = "";
  for (const name of ["elder", "mage"]) {
    SetPersonObstructive(name, false);  // they walk off through whoever comes,
    SetPersonPassThrough(name, true);   // blocking nobody
    QueuePersonCommand(name, COMMAND_STEP_TILE, DIRECTION_RIGHT, 16);
    QueuePersonCommand(name, COMMAND_CALL, DestroyPerson);  // gone at the edge of the view
  }
  AttachCamera("");
  SetPartyInputLocked(false);
  CreatePerson("rival", "hero.rss", 400, 248, 0);
  SetPersonSpeed("rival", 0.75);
  SetPersonFollow("rival", "", 0);  // right up to the party, which it blocks
  SetPersonScript("rival", PERSON_TOUCH, function () {
    strength -= 1;
    console.log("frame " + frame + ": the rival reaches the party at " + GetPartyX());
  });
}

function game() {
  AddPartyCharacter("walker.rss");
  ChangeMap("fields.rmp");
  CreatePerson("guard", "girl.rss", 200, 120, 0);
  Patrol("guard");
  CreatePerson("knight", "knight.rss", 72, 248, 0);
  SetPersonFollow("knight", "", 20);
  AddFrameHook(1, "Count");
  AddRenderHook("Hud");
  Meeting();  // runs on as the map's frames go by
  MapEngine();
  console.log("party at " + GetPartyX() + ", rival at " + GetPersonX("rival") + ", strength " + strength);
}
