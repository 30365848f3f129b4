// Talvon Reference: one screen for each area of the script library. Each
// screen lists the calls it makes on the left or at the top and shows what
// they did or returned beside them, so its function reads as a worked
// example. A key goes back to the list; Escape on the list ends the game.

var W = GetScreenWidth(), H = GetScreenHeight();

// A screen's title and the lines of code it runs, in grey.
function Header(title, lines) {
  ClearScreen();
  SetTextColor(Yellow);
  DrawText(8, 4, title);
  SetTextColor(LightGrey);
  for (var i = 0; i < lines.length; i++) DrawText(8, 20 + i * 12, lines[i]);
  SetTextColor(White);
}

function Result(x, y, text) {
  SetTextColor(Color(140, 220, 140));
  DrawText(x, y, text);
  SetTextColor(White);
}

function WaitForKey() {
  SetTextColor(Grey);
  DrawText(8, H - 14, "Press a key to go back.");
  ClearKeyQueue();
  // Flipping while waiting keeps the window answering (and lets the test
  // driver, which acts at flips, press its keys).
  while (!KeysLeft()) FlipScreen();
  GetKey();
}

// Drawing: a surface drawn with its pen and brush, turned into an image and
// blitted; the colour mask and the clipping rectangle act on the screen.
function DrawingScreen() {
  Header("Drawing", [
    "var s = CreateSurface(96, 64);",
    "s.setPenColor(White); s.setBrushColor(Blue);",
    "s.rectangle(4, 4, 40, 24); s.circle(70, 20, 14);",
    "s.line(4, 40, 92, 60); s.setPixel(48, 50);",
    "s.createImage().blit(16, 110);",
    "SetClippingRectangle(160, 110, 60, 40); ...",
    "ApplyColorMask(Color(255, 0, 0, 80));"]);
  var s = CreateSurface(96, 64);
  s.setPenColor(White);
  s.setBrushColor(Blue);
  s.rectangle(4, 4, 40, 24);
  s.circle(70, 20, 14);
  s.line(4, 40, 92, 60);
  s.setPixel(48, 50);
  var image = s.createImage();
  image.blit(16, 110);
  // The same image blitted over a clipped area: only 60 x 40 pixels show.
  SetClippingRectangle(160, 110, 60, 40);
  image.blit(150, 106);
  SetClippingRectangle(0, 0, W, H);
  Result(160, 154, "clipped to 60 x 40");
  SetClippingRectangle(16, 180, 96, 30);
  ApplyColorMask(Color(255, 0, 0, 80));
  SetClippingRectangle(0, 0, W, H);
  Result(120, 190, "<- red mask, clipped");
  WaitForKey();
}

// Text: two fonts of the game (made by talvon-tool font), colours, widths
// and boxes.
function TextScreen() {
  Header("Text", [
    "SetTextColor(Cyan); DrawText(8, 86, ...);",
    "StringWidth(\"Talvon\")",
    "DrawWindow(8, 110, 140, 60);",
    "DrawTextBox(8, 110, 140, 60, 0, long text);",
    "SetFont(\"serif.rfn\"); DrawText(164, 110, ...);"]);
  SetTextColor(Cyan);
  DrawText(8, 86, "Cyan text at (8, 86)");
  Result(164, 86, "StringWidth = " + StringWidth("Talvon"));
  SetTextColor(White);
  DrawWindow(8, 110, 140, 60);
  DrawTextBox(8, 110, 140, 60, 0, "DrawTextBox wraps its text at the width of the box and cuts it at its height.");
  SetFont("serif.rfn");
  DrawText(164, 110, "DejaVu Serif, 12 px");
  Result(164, 126, "StringWidth = " + StringWidth("Talvon"));
  SetFont("sans.rfn");
  WaitForKey();
}

// Images and surfaces: a PNG loaded from images/, a part of the screen
// grabbed into an image, and a surface drawn from code.
function ImagesScreen() {
  Header("Images and surfaces", [
    "var tiles = LoadImage(\"tiles.png\"); tiles.blit(8, 70);",
    "SetFrameRate(0);  // GrabImage needs an unpaced screen",
    "var part = GrabImage(8, 70, 48, 16); part.blit(200, 70);",
    "var s = CreateSurface(32, 32); ... s.blit(200, 100);"]);
  var tiles = LoadImage("tiles.png");
  tiles.blit(8, 70);
  SetFrameRate(0);
  var part = GrabImage(8, 70, 48, 16);
  SetFrameRate(30);
  part.blit(200, 70);
  Result(252, 74, "grabbed");
  var s = CreateSurface(32, 32);
  for (var y = 0; y < 32; y++) {
    s.setPenColor(Color(y * 8, 64, 255 - y * 8));
    s.line(0, y, 31, y);
  }
  s.blit(200, 100);
  Result(236, 110, "a surface");
  WaitForKey();
}

// Files: a file in the game's save directory keeps numbers, text and
// booleans; read gives the default for a key not written yet.
function FilesScreen() {
  var file = OpenFile("reference.dat");
  var runs = file.read("runs", 0) + 1;
  file.write("runs", runs);
  file.write("name", "Talvon");
  file.write("flag", true);
  Header("Files", [
    "var file = OpenFile(\"reference.dat\");",
    "file.write(\"runs\", file.read(\"runs\", 0) + 1);",
    "file.write(\"name\", \"Talvon\"); file.write(\"flag\", true);",
    "file.read(\"runs\", 0)",
    "file.read(\"name\", \"\")",
    "file.read(\"flag\", false)",
    "file.read(\"missing\", 42)"]);
  Result(200, 56, "= " + file.read("runs", 0));
  Result(200, 68, "= " + file.read("name", ""));
  Result(200, 80, "= " + file.read("flag", false));
  Result(200, 92, "= " + file.read("missing", 42));
  SetTextColor(Grey);
  DrawTextBox(8, 116, W - 16, 60, 0, "The file is written about a second after a change, when its last object goes and when the game ends: come back to this screen and the runs go up.");
  WaitForKey();
}

// Input: the keyboard and mouse as they are now, redrawn every frame.
function InputScreen() {
  ClearKeyQueue();
  SetFrameRate(60);
  while (!KeyPressed(KEY_ESCAPE)) {
    Header("Input (Escape goes back)", [
      "KeyPressed(KEY_LEFT) KeyPressed(KEY_RIGHT)",
      "KeyPressed(KEY_UP) KeyPressed(KEY_DOWN)",
      "AnyKeyPressed()",
      "GetMouseX(), GetMouseY()",
      "MouseButtonPressed(0)",
      "KeysLeft() then GetKey()"]);
    Result(8, 100, KeyPressed(KEY_LEFT) + " " + KeyPressed(KEY_RIGHT) + " " + KeyPressed(KEY_UP) + " " +
                   KeyPressed(KEY_DOWN));
    Result(8, 112, "AnyKeyPressed() = " + AnyKeyPressed());
    Result(8, 124, "mouse = " + GetMouseX() + ", " + GetMouseY() + "  button = " + MouseButtonPressed(0));
    if (KeysLeft()) last_key = GetKey();
    Result(8, 136, "last key from the queue = " + last_key);
    FlipScreen();
  }
  SetFrameRate(30);
  while (AnyKeyPressed()) FlipScreen();
}
var last_key = "none";

// Menus: a vertical and a horizontal menu, each returning the index chosen
// (-1 for Escape).
function MenusScreen() {
  Header("Menus", [
    "var m = Menu(); m.addItem(\"Sword\"); ...",
    "m.executeVertical(16, 80, 100, 48, 12)",
    "m.executeHorizontal(16, 170, 280, 12, 70)"]);
  var vertical = Menu();
  var items = ["Sword", "Shield", "Potion", "Map"];
  for (var i = 0; i < items.length; i++) vertical.addItem(items[i]);
  var chosen = vertical.executeVertical(16, 80, 100, 48, 12);
  Result(140, 90, "returned " + chosen);
  var horizontal = Menu();
  var answers = ["Yes", "No", "Maybe"];
  for (var j = 0; j < answers.length; j++) horizontal.addItem(answers[j]);
  var answer = horizontal.executeHorizontal(16, 170, 280, 12, 70);
  Result(16, 190, "returned " + answer);
  WaitForKey();
}

// Maps: a map loaded, its tiles read and changed; then the map engine,
// which runs until Escape ends the game. True when the game has ended.
function MapsScreen() {
  ChangeMap("square.rmp");
  var before = GetTile(3, 3, 0);
  SetTile(3, 3, 0, 1);
  Header("Maps", [
    "ChangeMap(\"square.rmp\");",
    "GetTile(3, 3, 0)",
    "SetTile(3, 3, 0, 1); GetTile(3, 3, 0)",
    "AddPartyCharacter(\"walker.rss\");",
    "AddFrameHook(60, \"Blink\"); SetColorMask(...);",
    "MapEngine();"]);
  Result(200, 32, "= " + before);
  Result(200, 44, "= " + GetTile(3, 3, 0));
  SetTextColor(Grey);
  DrawTextBox(8, 110, W - 16, 60, 0, "Enter walks the map with the arrow keys, the mask changing once a second. MapEngine returns only when the game ends: Escape on the map ends the reference game. Any other key goes back.");
  ClearKeyQueue();
  while (!KeysLeft()) FlipScreen();
  if (GetKey() != KEY_ENTER) return false;
  AddPartyCharacter("walker.rss");
  ChangeMap("square.rmp");
  AddFrameHook(60, "Blink");
  MapEngine();
  return true;
}

var blink = false;
function Blink() {
  blink = !blink;
  SetColorMask(blink ? Color(0, 0, 80, 60) : Color(0, 0, 0, 0), 300);
}

function game() {
  SetFrameRate(30);  // the screens are still: no need to draw them faster
  SetFont("sans.rfn");
  SetWindowStyle("reference.rws");
  var screens = [
    ["Drawing", DrawingScreen], ["Text", TextScreen], ["Images and surfaces", ImagesScreen],
    ["Files", FilesScreen], ["Input", InputScreen], ["Menus", MenusScreen], ["Maps", MapsScreen]];
  while (true) {
    ClearScreen();
    SetTextColor(Yellow);
    DrawText(8, 8, "Talvon Reference: choose an area");
    var menu = Menu();
    for (var i = 0; i < screens.length; i++) menu.addItem(screens[i][0]);
    var chosen = menu.executeVertical(16, 32, 160, screens.length * 12, 12);
    if (chosen < 0) return;
    while (AnyKeyPressed()) FlipScreen();
    if (screens[chosen][1]()) return;
  }
}
