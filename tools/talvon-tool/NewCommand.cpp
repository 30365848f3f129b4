// talvon-tool new: a game that runs at once, to start from: a title, a town
// the party walks, and the sources of its files beside them (a Tiled map, PNG
// sheets), converted by the tool's own commands as a game maker would.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ConfigFile.h"
#include "platform/PngWriter.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Places.h"
#include "platform/host/Terminal.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/EngineWriters.h"
#include "tools/talvon-tool/NewGamePictures.h"

namespace talvon::tool {

namespace {

// Makes a small playable game in a new or empty directory. RunNew checks the name and the place,
// then MakeGame writes the scripts, the README, the Tiled map and the PNG sheets, and runs the
// tool's own map, spriteset and windowstyle commands on them. Sources are written before the
// commands that read them. The first step to fail ends the chain with its reason in error, and
// files made up to then stay. File names, the function ReadSign and tile numbers are shared
// between the scripts, the map and MakeGame, so they must change together.
const char kName[] = "new";

const char kUsage[] =
    "Usage: talvon-tool new NAME DIRECTORY\n"
    "\n"
    "Makes a new game called NAME in DIRECTORY (which must not exist, or be empty),\n"
    "ready to play and to change: a title screen, a town the party walks on with a\n"
    "sign to read, and the sources of its files beside the files made from them:\n"
    "\n"
    "  game.inf                          the name, the main script, the screen size,\n"
    "                                    and how the game feels (taps, menus, catch-up,\n"
    "                                    the map's edge)\n"
    "  scripts/main.js, scripts/town.js  the main script and the town's own script\n"
    "  maps/town.tmx, maps/town-tiles.png  -> maps/town.rmp (open it in Tiled)\n"
    "  spritesets/hero.png               -> spritesets/hero.rss\n"
    "  windowstyles/frame.png            -> windowstyles/main.rws\n"
    "  fonts/main.rfn                    Talvon's system font\n"
    "  README.md                         how to change each of them\n"
    "\n"
    "Play it with 'talvon -game DIRECTORY'; 'talvon-tool check DIRECTORY' finds what\n"
    "would break it after a change.\n";

// A new game feels as players expect today; a game without these keys plays
// as old games were written for (docs/formats.md).
const char kFeel[] = "latch_taps=1\nmenu_wrap=1\ncatch_up_frames=10\nedges_block=1\n";

constexpr int kMapWidth = 24, kMapHeight = 16;
// Counted from 0. The sign stands in row 6 and its trigger in row 7, so the party leaves the path
// in row 9 to read it.
constexpr int kPathRow = 9, kSignColumn = 6, kSignRow = 6;

// @NAME@ stands without quotes because ScriptString brings them. SetFont and SetWindowStyle come
// before title(), which draws a window and measures text; the files named in game() are those
// MakeGame makes.
const char kMainScript[] = R"(// The game's main script: Talvon runs its top level, then calls game().
var NAME = @NAME@;

// The title: the game's name in a window until a key is pressed.
function title() {
  var width = GetScreenWidth(), height = GetScreenHeight();
  ClearScreen();
  DrawWindow(40, height / 2 - 28, width - 80, 48);
  SetTextColor(Yellow);
  DrawText((width - StringWidth(NAME)) / 2, height / 2 - 22, NAME);
  SetTextColor(White);
  DrawText((width - StringWidth("Press a key")) / 2, height / 2, "Press a key");
  FlipScreen();
  GetKey();
}

function game() {
  SetFont("main.rfn");
  SetWindowStyle("main.rws");
  title();
  AddPartyCharacter("hero.rss");
  ChangeMap("town.rmp");
  MapEngine();  // the arrow keys walk; Escape ends the game
}
)";

const char kTownScript[] = R"(// The town's own script. The trigger in front of the sign calls ReadSign
// when the party steps onto it.
function ReadSign() {
  var width = GetScreenWidth();
  DrawWindow(16, 16, width - 32, 28);
  DrawTextBox(16, 16, width - 32, 28, 0, "Welcome! Change what this sign says in scripts/town.js.");
  FlipScreen();
  GetKey();
}
)";

// Here @NAME@ is filled with the plain name, without quotes. The commands shown repeat the options
// MakeGame uses, so a change to the hero's frame or base must be made in both.
const char kReadme[] = R"(# @NAME@

A Talvon game made by `talvon-tool new`. Play it with `talvon -game DIRECTORY` (this directory's path),
walk with the arrow keys, read the sign, and leave with Escape. After each change, run
`talvon-tool check DIRECTORY`: it names what would break the game, file and line.

Each part, and how to change it (run the commands in this directory):

| Part | Files | To change it |
|---|---|---|
| name and screen | `game.inf` | `name`, `screen_width`, `screen_height` (1 to 4096) |
| how it feels | `game.inf` | `latch_taps=1`: a key tapped between two frames reads as pressed; `menu_wrap=1`: Up on a menu's first item goes to the last; `catch_up_frames=10`: after a long dialog the map catches up at most 10 frames instead of racing through every one it missed; `edges_block=1`: the party stops at the map's edge. Set one to 0 (or remove it) to play as old games did |
| title and start | `scripts/main.js` | `title()` draws the title; `game()` sets the font and window style, builds the party and enters the town |
| the sign's words | `scripts/town.js` | `ReadSign()`, called by the trigger in front of the sign |
| the town | `maps/town.tmx`, `maps/town-tiles.png` | open the map in Tiled (trees are `obstructed`, the trigger's `function` is `ReadSign`), then `talvon-tool map maps/town.tmx maps/town.rmp` |
| the hero | `spritesets/hero.png` | rows up, right, down, left, two 16 x 16 frames each; `talvon-tool spriteset spritesets/hero.png spritesets/hero.rss --frame 16x16 --base 4,12,11,15` |
| window frame | `windowstyles/frame.png` | corners, edges and background on a 3 x 3 grid; `talvon-tool windowstyle windowstyles/frame.png windowstyles/main.rws` |
| the font | `fonts/main.rfn` | `talvon-tool font YourFont.ttf fonts/main.rfn --size 10` |

More maps go in `maps/` (a warp object of class `warp` with the property `map` leads there), pictures
for `LoadImage` in `images/`, sounds in `sounds/`, music in `music/`.
)";

std::string Replace(std::string text, const std::string& name) {
  const std::string mark = "@NAME@";
  // The search goes on behind the text just put in. Starting at its beginning would find the mark
  // again in a name that itself holds @NAME@, and never end.
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + name.size())) {
    text.replace(at, mark.size(), name);
  }
  return text;
}

// The town's tile layer as Tiled's CSV (tile index + 1): trees around, a path
// across, the sign above it.
std::string TownCells() {
  std::string csv;
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      // The later tests win over the earlier ones: grass, then the border of trees, then the path,
      // then the sign. The path stops one cell short of both sides, so row 9 reads 3, then 22
      // times 2, then 3.
      int tile = kGrassTile;
      if (x == 0 || y == 0 || x == kMapWidth - 1 || y == kMapHeight - 1) tile = kTreeTile;
      if (y == kPathRow && x > 0 && x < kMapWidth - 1) tile = kPathTile;
      if (x == kSignColumn && y == kSignRow) tile = kSignTile;
      // Plus 1 because 0 is an empty cell in Tiled and the tileset's firstgid is 1. A comma
      // follows all cells but the last of the map, at row ends too.
      csv += std::to_string(tile + 1) + (x + 1 < kMapWidth || y + 1 < kMapHeight ? "," : "");
    }
    csv += "\n";
  }
  return csv;
}

// MakeGame converts this map with --strict, so it must cause no warning. With a single tile layer,
// the trigger lands on layer 0, where the party starts as no start_layer is set.
std::string TownMap() {
  // The tileset's 16, 64 and 4 below are written out, not made from t: they must be changed with
  // kNewGameTile and the NewGameTile list, whose order gives the ids 2 (tree) and 3 (sign).
  const int t = kNewGameTile;
  // The start is the middle of a path tile: 24 / 2 * 16 + 8 = 200 and 9 * 16 + 8 = 152. The
  // trigger's box begins at 6 * 16 = 96 and (6 + 1) * 16 = 112, the tile below the sign, since the
  // sign itself is obstructed and can't be stepped on.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width=")" +
         std::to_string(kMapWidth) + "\" height=\"" + std::to_string(kMapHeight) + "\" tilewidth=\"" +
         std::to_string(t) + "\" tileheight=\"" + std::to_string(t) + R"(" infinite="0">
 <properties>
  <property name="script" value="town.js"/>
  <property name="start_x" type="int" value=")" +
         std::to_string(kMapWidth / 2 * t + t / 2) + R"("/>
  <property name="start_y" type="int" value=")" +
         std::to_string(kPathRow * t + t / 2) + R"("/>
 </properties>
 <tileset firstgid="1" name="town" tilewidth="16" tileheight="16" tilecount="4" columns="4">
  <image source="town-tiles.png" width="64" height="16"/>
  <tile id="2"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
  <tile id="3"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 </tileset>
 <layer id="1" name="ground" width=")" +
         std::to_string(kMapWidth) + "\" height=\"" + std::to_string(kMapHeight) + "\">\n  <data encoding=\"csv\">\n" +
         TownCells() + R"(</data>
 </layer>
 <objectgroup id="2" name="things">
  <object id="1" name="sign" type="trigger" x=")" +
         std::to_string(kSignColumn * t) + "\" y=\"" + std::to_string((kSignRow + 1) * t) +
         R"(" width="16" height="16">
   <properties><property name="function" value="ReadSign"/></properties>
  </object>
 </objectgroup>
</map>
)";
}

// NAME as a JavaScript string literal (JSON's form is one).
std::string ScriptString(const std::string& name) {
  // Quotes and backslashes are escaped, so a name such as Say "Hi" can't end the string early. The
  // replace handler puts U+FFFD for bytes that are not UTF-8, where the default would throw.
  return nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool WritePicture(const std::string& path, const Image32& picture, std::string& error) {
  return WritePng(path, picture.GetWidth(), picture.GetHeight(), picture.GetPixels(), error);
}

// The runtime's system font, as the new game's own.
bool CopySystemFont(const std::string& path, std::string& error) {
  const std::string system = host::RuntimeDirectory() + "/system/";
  const host::GameFiles files;
  std::string font;
  ReadConfigString(files, system + "system.ini", "", "Font", font, 512, "system.rfn");
  std::vector<uint8_t> bytes;
  if (files.ReadWholeFile(system + font, bytes, 16u << 20)) return WriteBytes(path, bytes, error);
  error = "cannot read the system font '" + system + font + "'";
  return false;
}

// Runs one of the tool's own commands, as the README tells the game maker to.
bool Convert(std::vector<std::string> words, int (*command)(int, char**), std::string& error) {
  // Done before the pointers are taken: an insert afterwards could move the strings and leave argv
  // pointing at freed memory. words is a copy, so the command gets text it may write to.
  words.insert(words.begin(), "talvon-tool");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (command(static_cast<int>(words.size()), argv.data()) == 0) return true;
  error = "'talvon-tool " + words[1] + "' failed (above)";
  return false;
}

bool MakeGame(const std::string& name, const std::string& directory, std::string& error) {
  const std::string d = directory + "/";
  // Comes first because the files below go into these directories. The game's own directory, which
  // may not exist yet, is made here as their parent.
  for (const char* sub : {"scripts", "maps", "spritesets", "windowstyles", "fonts"}) {
    if (!host::MakeDirectories(d + sub)) {
      error = "cannot make the directory '" + d + sub + "'";
      return false;
    }
  }
  // && keeps the order and stops at the first failure: the three commands at the end read files
  // written before them. The name goes raw into game.inf, one key a line, which is why IsGameName
  // lets no line break through.
  return WriteText(d + "game.inf", "name=" + name + "\nscript=main.js\nscreen_width=320\nscreen_height=240\n" + kFeel,
                   error) &&
         WriteText(d + "scripts/main.js", Replace(kMainScript, ScriptString(name)), error) &&
         WriteText(d + "scripts/town.js", kTownScript, error) && WriteText(d + "maps/town.tmx", TownMap(), error) &&
         WriteText(d + "README.md", Replace(kReadme, name), error) &&
         WritePicture(d + "maps/town-tiles.png", PaintTiles(), error) &&
         WritePicture(d + "spritesets/hero.png", PaintHero(), error) &&
         WritePicture(d + "windowstyles/frame.png", PaintWindowFrame(), error) &&
         CopySystemFont(d + "fonts/main.rfn", error) &&
         Convert({"map", d + "maps/town.tmx", d + "maps/town.rmp", "--strict"}, RunMap, error) &&
         Convert({"spriteset", d + "spritesets/hero.png", d + "spritesets/hero.rss", "--frame", "16x16", "--base",
                  "4,12,11,15"},
                 RunSpriteset, error) &&
         Convert({"windowstyle", d + "windowstyles/frame.png", d + "windowstyles/main.rws"}, RunWindowStyle, error);
}

// A name game.inf holds as one value: printable, and short enough to be read whole.
bool IsGameName(const std::string& name) {
  // Counted in bytes, so a letter that takes two in UTF-8 counts twice.
  if (name.empty() || name.size() > 519) return false;
  // unsigned matters: where char is signed, UTF-8 bytes from 0x80 up would be negative, fall below
  // 0x20 and have the name refused.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

int RunNew(int argc, char** argv) {
  CommandLine line;
  if (const int done = StartCommand(argc, argv, kName, kUsage, {}, line); done >= 0) return done;
  // Exactly two words: a name with spaces has to be quoted in the shell, or it counts as several.
  if (line.Files().size() != 2) return UsageError(kName, "give the game's name and the directory to make it in");
  const std::string& name = line.Files()[0];
  const std::string& directory = line.Files()[1];
  if (!IsGameName(name)) return UsageError(kName, "a game's name is 1 to 519 characters on one line");
  // Passes a path that doesn't exist and an empty directory; a plain file or a directory with
  // entries is refused, so that a game already there is not overwritten.
  if (host::FileExists(directory) && !(host::IsDirectory(directory) && host::ListDirectory(directory).empty())) {
    return Fail(kName, "'" + directory + "' exists and is not an empty directory");
  }
  std::string error;
  if (!MakeGame(name, directory, error)) return Fail(kName, error);
  host::PrintfForTerminal(
      stdout,
      "talvon-tool new: made '%s' in '%s': play it with 'talvon -game %s', and check it after each change "
      "with 'talvon-tool check %s'\n",
      name.c_str(), directory.c_str(), directory.c_str(), directory.c_str());
  return 0;
}

}  // namespace talvon::tool
