// talvon-tool new makes a game that passes talvon-tool check and plays at
// once; check passes the shipped games and names each fault of broken ones,
// file and line, by the runtime's own rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/MapGameWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

using test::TempDir;

// Runs the tool's check command on a game folder; the tests read the exit status and the findings
// in its output. Apart from the test of the shipped games, they first lay out a small game on
// disk, by hand or with the tool's new command, and then look for expected lines. Two tests go on
// to start the runtime on the same game, so that what check accepts is also seen to play. The path
// joins the command unquoted, so it must hold no space.
test::ToolRun Check(const TempDir& dir, const std::string& game) { return test::RunTalvonTool(dir, "check " + game); }

// A plain substring search: an expected text may leave out the temporary folder's path at the
// start of a line, and the order of the findings is not tested.
bool Holds(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

// One game goes through the whole path: made, checked, played from a recorded input, then refused
// when made again in the same place. The later steps rest on the files of the first.
TEST(NewGame, PassesCheckAndPlaysHeadless) {
  test::RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n");
  TempDir dir;
  // The inner quotes keep the two words of the title one argument; the name line of game.inf is
  // later expected to hold both.
  const test::ToolRun made = test::RunTalvonTool(dir, "new 'First Quest' " + (tree / "games/quest"));
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const std::string inf = test::ReadFile(tree / "games/quest/game.inf");
  EXPECT_NE(inf.find("name=First Quest\n"), std::string::npos);
  // A single search for all four lines, so they must stand next to each other and in this order.
  EXPECT_NE(inf.find("latch_taps=1\nmenu_wrap=1\ncatch_up_frames=10\nedges_block=1\n"), std::string::npos) << inf;
  for (const char* source :
       {"maps/town.tmx", "maps/town-tiles.png", "spritesets/hero.png", "windowstyles/frame.png", "README.md"}) {
    EXPECT_FALSE(test::ReadFile(tree / "games/quest/" + source).empty()) << source;
  }
  const test::ToolRun checked = Check(dir, tree / "games/quest");
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_TRUE(Holds(checked.out, "no problems found")) << checked.out;

  // A key ends the title; the party walks right along the path, the view
  // following it; Escape ends the map and the game.
  tree.Write("walk.txt",
             "talvon input 1\n1 1 key-down 13\n1 1 key-up 13\n2 10 key-down 39\n30 200 key-up 39\n"
             "50 300 key-down 27\n50 300 key-up 27\n52 310 end\n");
  test::RunOptions options;
  // The shots are timed against the first column of walk.txt: 1 is where the title's key goes
  // down, while 5 and 25 lie between the press of the right key at 2 and its release at 30. Moving
  // either the keys or the shots means moving the other too.
  options.args = {"-game",           "quest",
                  "--headless",      "--fast",
                  "--replay",        tree / "walk.txt",
                  "--screenshot-at", "1:" + (tree / "title.png"),
                  "--screenshot-at", "5:" + (tree / "start.png"),
                  "--screenshot-at", "25:" + (tree / "walked.png")};
  const test::RunResult run = tree.Run(options);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string title = test::ReadFile(tree / "title.png"), start = test::ReadFile(tree / "start.png");
  // Checked before the comparisons, since an empty title beside a real start image would count as
  // different and prove nothing.
  ASSERT_FALSE(title.empty() || start.empty()) << run.output;
  // The files are compared byte by byte: the test asks that the picture changes from title to map
  // and again during the walk, not what it shows.
  EXPECT_NE(title, start);
  EXPECT_NE(start, test::ReadFile(tree / "walked.png"));

  // The first run filled this folder, so a second must refuse it. The reason is read from err,
  // unlike the findings of check, which are read from out.
  const test::ToolRun again = test::RunTalvonTool(dir, "new Other " + (tree / "games/quest"));
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(Holds(again.err, "exists and is not an empty directory")) << again.err;
}

TEST(CheckTool, PassesTheShippedGames) {
  TempDir dir;
  for (const char* game : {"demo", "reference"}) {
    // TALVON_DIST must be a string literal, because the compiler joins it to the text beside it;
    // the std::string around both makes the following + append the game's name.
    const test::ToolRun run = Check(dir, std::string(TALVON_DIST "/games/") + game);
    EXPECT_EQ(run.status, 0) << game << "\n" << run.out << run.err;
    EXPECT_TRUE(Holds(run.out, "no problems found")) << run.out;
  }
}

// One row of the table below. Rows that leave status out get 1, an error; rows whose finding is a
// warning end with 0.
struct InfCase {
  // Printed only when an expectation fails, to tell which row it was.
  const char* what;
  std::string inf;      // game.inf; empty: none
  std::string main;     // scripts/main.js
  std::string finding;  // a line of the output holds this
  int status = 1;       // a warning alone fails only with --strict
};

TEST(CheckTool, NamesWhatIsWrongWithGameInf) {
  // A main script with nothing wrong in it, so that in the rows using it game.inf alone is at
  // fault.
  const std::string play = "function game() {}\n";
  const InfCase cases[] = {
      {"no game.inf", "", play, "game.inf: error: missing"},
      {"no name", "script=main.js\n", play, "game.inf: error: no name"},
      {"no script", "name=G\n", play, "game.inf: error: no script"},
      {"a script not there", "name=G\nscript=nosuch.js\n", play,
       "game.inf:2: error: script=nosuch.js: no script 'nosuch.js' in scripts/"},
      {"a screen too wide", "name=G\nscript=main.js\nscreen_width=5000\n", play,
       "game.inf:3: error: the runtime refuses the screen size 5000 x 240"},
      {"a height that is no number", "name=G\nscript=main.js\nscreen_height=tall\n", play,
       "game.inf:3: error: screen_height=tall is not a whole number"},
      {"a misspelt key", "name=G\nscript=main.js\nscreen_heigth=200\n", play,
       "game.inf:3: warning: 'screen_heigth' means nothing to Talvon: did you mean 'screen_height'?", 0},
      {"a misspelt key of Talvon's own", "name=G\nscript=main.js\nmenu_warp=1\n", play,
       "game.inf:3: warning: 'menu_warp' means nothing to Talvon: did you mean 'menu_wrap'?", 0},
      {"a key like none", "name=G\nscript=main.js\ncolour=red\n", play,
       "game.inf:3: warning: 'colour' means nothing to Talvon (it reads name, script, screen_width, screen_height, "
       "latch_taps, menu_wrap, catch_up_frames and edges_block)",
       0},
      {"a switch neither 1 nor 0", "name=G\nscript=main.js\nedges_block=yes\n", play,
       "game.inf:3: warning: edges_block=yes is neither 1 nor 0; Talvon reads it as 0 (off)", 0},
      {"a catch-up that is no count", "name=G\nscript=main.js\ncatch_up_frames=ten\n", play,
       "game.inf:3: warning: catch_up_frames=ten is not a count of 0 or more frames; Talvon reads it as 0", 0},
      {"a negative catch-up", "name=G\nscript=main.js\ncatch_up_frames=-5\n", play,
       "Talvon reads it as no limit: every frame missed is caught up", 0},
      {"a section", "name=G\nscript=main.js\n[Screen]\nscreen_width=200\n", play,
       "game.inf:3: warning: section [Screen] means nothing to Talvon", 0},
      {"a main script without game()", "name=G\nscript=main.js\n", "function play() {}\n",
       "scripts/main.js: error: defines no function game()"},
  };
  for (const InfCase& c : cases) {
    // A new folder for each row, so no file of an earlier row can hide a missing one; the first
    // row depends on there being no game.inf.
    TempDir dir;
    if (!c.inf.empty()) dir.Write("g/game.inf", c.inf);
    dir.Write("g/scripts/main.js", c.main);
    const test::ToolRun run = Check(dir, dir / "g");
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
    EXPECT_TRUE(Holds(run.out, c.finding)) << c.what << "\n" << run.out;
    // Holds for all rows: those with an error fail anyway, and those that ended with 0 above must
    // fail once --strict counts their warnings.
    EXPECT_EQ(test::RunTalvonTool(dir, "check --strict " + (dir / "g")).status, 1) << c.what;
  }
}

// A game fresh from the new command is the base, so the faults are those written over it. A single
// run must report them all, which shows that check goes on after a fault, even after a script that
// does not compile.
TEST(CheckTool, NamesEachFaultOfABrokenGame) {
  TempDir dir;
  const std::string game = dir / "broken";
  ASSERT_EQ(test::RunTalvonTool(dir, "new Broken " + game).status, 0);
  dir.Write("broken/scripts/main.js",
            "RequireScript('lib.js');\n"
            "function game() {\n"
            "  LoadImage('nothere.png');\n"
            "  SetFont('MAIN.RFN');\n"
            "  PlaySound('noise.wav');\n"
            "  OpenFile('../escape');\n"
            "  ChangeMap('lost.rmp');\n"
            "  ChangeMusic('');\n"
            "  var text = 'LoadImage(\"in-a-string.png\")';\n"
            "}\n");
  dir.Write("broken/scripts/lib.js", "var ready = true;\nvar half = ;\n");
  // The file exists, so the PlaySound call is not at fault; the finding names the sound itself.
  dir.Write("broken/sounds/noise.wav", "not a sound");
  // One unreadable file in each of seven resource folders, named by no script or map here: check
  // must try the files it finds in the folders, not only those the game asks for.
  for (const char* file : {"images/bad.png", "fonts/bad.rfn", "windowstyles/bad.rws", "spritesets/bad.rss",
                           "anim/bad.flc", "maps/bad.rmp", "music/bad.mid"}) {
    dir.Write(std::string("broken/") + file, "damaged");
  }
  test::MapFixture map = test::FieldMap(4, 4, 8, 8);
  map.music = "none.mid";
  map.script = "town.js";  // defines ReadSign only
  // Three faulty entities and a sound one. The warp, person and trigger each name something
  // absent; the doodad uses a spriteset of the new game and a function that town.js defines, so it
  // must not be reported.
  map.entities = {test::WarpAt(8, 8, "nowhere.rmp"), test::PersonAt(24, 8, "ghost.rss"),
                  test::TriggerAt(40, 40, "Undefined"), test::DoodadAt(8, 40, "hero.rss", "ReadSign", true)};
  test::MapEntityFixture high = test::TriggerAt(24, 24, "ReadSign");
  // FieldMap gives this map one layer, numbered 0. The trigger's function does exist, so its layer
  // is the only thing wrong with it.
  high.layer = 3;
  map.entities.push_back(high);
  dir.Write("broken/maps/field.rmp", test::AsBytes(test::EncodeMap(map)));
  test::MapFixture upper = test::FieldMap(4, 4, 8, 8);
  // Copying the first layer makes two, numbered 0 and 1, which puts the start layer 2 set next
  // just past the end.
  upper.layers.push_back(upper.layers[0]);
  upper.start_layer = 2;
  // The warp's target is the map written above, so only its layer will draw a finding. The
  // person's x of 900 lies far beyond the layer's 64 pixels.
  upper.entities = {test::WarpAt(8, 8, "field.rmp"), test::PersonAt(900, 8, "hero.rss")};
  // Layer 1 exists, so this is a warning and not an error: the warp is valid but not on the layer
  // where the party walks.
  upper.entities[0].layer = 1;
  dir.Write("broken/maps/upper.rmp", test::AsBytes(test::EncodeMap(upper)));

  const test::ToolRun run = Check(dir, game);
  EXPECT_EQ(run.status, 1) << run.out;
  const char* const findings[] = {
      "/scripts/main.js:3: error: LoadImage(\"nothere.png\"): no image 'nothere.png' in images/",
      "/scripts/main.js:4: warning: SetFont(\"MAIN.RFN\"): the file is 'fonts/main.rfn'",
      "/sounds/noise.wav: error: the runtime does not load this sound",
      "/scripts/main.js:6: error: OpenFile(\"../escape\"): a save file's name names a file inside save/",
      "/scripts/main.js:7: error: ChangeMap(\"lost.rmp\"): no map 'lost.rmp' in maps/",
      "/scripts/lib.js:2: error: SyntaxError",
      "/images/bad.png: error: the runtime does not load this image",
      "/fonts/bad.rfn: error: the runtime does not load this font",
      "/windowstyles/bad.rws: error: the runtime does not load this window style",
      "/spritesets/bad.rss: error: the runtime does not load this spriteset",
      "/anim/bad.flc: error: the runtime does not load this animation",
      "/music/bad.mid: error: the runtime does not load this song",
      "/maps/bad.rmp: error: the runtime does not load this map ('talvon-tool info maps/bad.rmp' says why)",
      "/maps/field.rmp: error: its music: no song 'none.mid' in music/",
      "/maps/field.rmp: error: the warp at (8, 8) leads to a map: no map 'nowhere.rmp' in maps/",
      "/maps/field.rmp: error: the person at (24, 8): no spriteset 'ghost.rss' in spritesets/",
      "/maps/field.rmp: error: the trigger at (40, 40) calls Undefined(), which its script 'town.js' does not define",
      "/maps/field.rmp: error: the trigger at (24, 24) stands on layer 3; the map has 1 layers",
      "/maps/upper.rmp: error: its start layer 2 is not one of its 2 layers",
      "/maps/upper.rmp: warning: the warp at (8, 8) is on layer 1, but the party walks layer 2",
      "/maps/upper.rmp: error: the person at (900, 8) is outside its layer 0 (64 x 64 pixels)",
  };
  for (const char* finding : findings) EXPECT_TRUE(Holds(run.out, finding)) << finding << "\n" << run.out;
  // Names that are no call's literal argument, and a doodad calling a function
  // its map's script defines, are no findings.
  for (const char* clean : {"in-a-string.png", "ChangeMusic", "the doodad"}) {
    EXPECT_FALSE(Holds(run.out, clean)) << clean << "\n" << run.out;
  }
}

// Links are named, never followed: what lies outside the game is neither
// loaded nor listed, and each warning says whether the runtime would load
// through the link, as its resolver does (only while it stays inside).
TEST(CheckTool, NamesLinksAndFollowsNone) {
  TempDir dir;
  dir.Write("g/game.inf", "name=G\nscript=main.js\n");
  // The picture does exist behind the link made below, yet the call must be reported as naming no
  // image, since the runtime does not load through a link that leaves the game.
  dir.Write("g/scripts/main.js", "function game() { LoadImage('pics/secret.png'); }\n");
  // Damaged on purpose and reachable under three names: its own, the alias, and the linked folder
  // in spritesets. It must be reported under its own name only.
  dir.Write("g/windowstyles/plain.rws", "damaged");
  for (const char* file : {"outside/pics/secret.png", "outside/secret.rfn", "outside/music/secret.mid"}) {
    dir.Write(file, "damaged");
  }
  namespace fs = std::filesystem;
  // The links below need their parent folders to exist. g/music is not made here because the link
  // itself takes that name.
  for (const char* folder : {"g/images", "g/fonts", "g/spritesets"}) fs::create_directories(dir / folder);
  fs::create_directory_symlink(dir / "outside/pics", dir / "g/images/pics");     // a folder outside
  // A relative target is resolved from the folder holding the link: from g/fonts, two steps up
  // reach the temporary folder, and so the outside folder beside g.
  fs::create_symlink("../../outside/secret.rfn", dir / "g/fonts/main.rfn");      // a file outside
  fs::create_directory_symlink("../outside/music", dir / "g/music");             // a kind's own folder
  fs::create_directory_symlink("../windowstyles", dir / "g/spritesets/styles");  // a folder inside
  fs::create_symlink("plain.rws", dir / "g/windowstyles/alias.rws");             // a file inside
  // A link may be made to a target that does not exist; check must still name it, and as one that
  // nothing loads through.
  fs::create_symlink("nowhere.rss", dir / "g/spritesets/gone.rss");              // nothing
  fs::create_directories(dir / "g/save");
  fs::create_symlink("../../outside/secret.rfn", dir / "g/save/slot.sav");  // a save file

  const test::ToolRun run = Check(dir, dir / "g");
  EXPECT_EQ(run.status, 1) << run.out;
  // Neither of these two texts contains the other, so a match tells for certain which verdict was
  // printed.
  const std::string out = "warning: a symbolic link, not followed here; the runtime loads nothing through it";
  const std::string in = "warning: a symbolic link, not followed here; the runtime loads through it";
  // The totals close the list: the two errors are plain.rws and the LoadImage call, and the seven
  // warnings are the seven links. A finding too many would change them.
  const std::string findings[] = {
      "/images/pics: " + out,
      "/fonts/main.rfn: " + out,
      "/music: " + out,
      "/spritesets/gone.rss: " + out,
      "/spritesets/styles: " + in,
      "/windowstyles/alias.rws: " + in,
      "/save/slot.sav: warning: a symbolic link, not followed here; the runtime neither reads nor replaces a save file",
      "/windowstyles/plain.rws: error: the runtime does not load this window style",
      "/scripts/main.js:1: error: LoadImage(\"pics/secret.png\"): no image 'pics/secret.png' in images/",
      "2 errors, 7 warnings"};
  for (const std::string& finding : findings) EXPECT_TRUE(Holds(run.out, finding)) << finding << "\n" << run.out;
  // The files outside are never loaded, and what links lead to is judged
  // once, where it lies.
  for (const char* hidden : {"secret.png:", "secret.rfn", "secret.mid", "spritesets/styles/", "alias.rws: error"}) {
    // The texts are cut so that the expected findings do not match. "secret.png:" has its colon
    // because the LoadImage error rightly names the picture, followed by a quote;
    // "spritesets/styles/" has its slash because the link itself is reported without one.
    EXPECT_FALSE(Holds(run.out, hidden)) << hidden << "\n" << run.out;
  }

  // A save directory that is a link is never used.
  fs::remove_all(dir / "g/save");
  fs::create_directory_symlink("../outside", dir / "g/save");
  const test::ToolRun saves = Check(dir, dir / "g");
  const std::string unused = "/save: warning: a symbolic link, not followed here; the runtime keeps no saves";
  EXPECT_TRUE(Holds(saves.out, unused)) << saves.out;
  // The folder now behind save holds secret.rfn, so its name in the output would mean that the
  // link was followed.
  EXPECT_FALSE(Holds(saves.out, "secret.rfn")) << saves.out;
}

// A literal text drawn in a font that lacks one of its characters shows '?'
// there: a warning naming the character and the font.
// A module game as the runtime runs it: its main script and every file it
// imports compiled as modules (a .js file too, when imported), its exported
// game() found; the game then packs and plays from its archive.
TEST(CheckTool, PassesAModuleGameAndPacksIt) {
  test::RuntimeTree tree;
  TempDir dir;
  dir.Write("g/game.inf", "name=G\nscript=main.mjs\n");
  // The line game() logs depends on both imports: the title comes from the JSON file and twice(21)
  // gives 42, so "Cave 42" in the runtime's output shows that both were found inside the archive.
  dir.Write("g/scripts/main.mjs",
            "import { twice } from './lib/tools.mjs';\nimport story from './story.json';\n"
            "export { later } from './lib/tween.esm.js';\n"
            "export function game() { console.log(story.title, twice(21)); }\n");
  dir.Write("g/scripts/lib/tools.mjs", "export const twice = (n) => 2 * n;\n");
  dir.Write("g/scripts/lib/tween.esm.js", "export function later() {}\n");
  dir.Write("g/scripts/story.json", "{\"title\": \"Cave\"}\n");
  const test::ToolRun checked = Check(dir, dir / "g");
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_TRUE(Holds(checked.out, "no problems found")) << checked.out;
  const test::ToolRun packed = test::RunTalvonTool(dir, "pack " + (dir / "g") + " " + (tree / "games/g.talvon"));
  // Fatal, because without the archive there is nothing for the runtime to open.
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  test::RunOptions options;
  // No replay is needed to end this run: game() logs its line and returns.
  options.args = {tree / "games/g.talvon", "--headless", "--fast"};
  const test::RunResult run = tree.Run(options);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Holds(run.output, "Cave 42")) << run.output;
}

TEST(CheckTool, NamesTheFaultsOfAModuleGame) {
  // These rows need no status, as all of them must fail. A function declared in a module stays
  // local to it, so declaring game() is not enough; a default export does not count either, since
  // it is exported under the name default, not game.
  const struct {
    const char* what;
    std::string main;     // scripts/main.mjs, beside scripts/lib.mjs
    std::string finding;  // a line of the output holds this
  } cases[] = {
      {"a bare name", "import x from 'lodash';\nexport function game() {}\n",
       "scripts/main.mjs:1: error: import \"lodash\": a module is named by its path, beginning with './', '../' "
       "or '/'"},
      {"a path out of scripts/", "export function game() {}\nexport * from '../../out.mjs';\n",
       "scripts/main.mjs:2: error: import \"../../out.mjs\": the path leads out of the scripts directory"},
      {"a module not there", "import { y } from './none.mjs';\nexport function game() {}\n",
       "scripts/main.mjs:1: error: import \"./none.mjs\": no module 'scripts/none.mjs'"},
      {"a name in another case", "import { z } from './LIB.mjs';\nexport function game() {}\n",
       "scripts/main.mjs:1: warning: import \"./LIB.mjs\": the file is 'scripts/lib.mjs'"},
      {"game() not exported", "function game() {}\n", "scripts/main.mjs: error: defines no function game()"},
      {"only a default export", "export default function game() {}\n",
       "scripts/main.mjs: error: defines no function game()"},
      {"a file an imported module names", "import { z } from './lib.mjs';\nexport function game() {}\n",
       "scripts/lib.mjs:1: error: LoadImage(\"gone.png\"): no image 'gone.png'"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("g/game.inf", "name=G\nscript=main.mjs\n");
    dir.Write("g/scripts/main.mjs", c.main);
    // Beside every main.mjs lies this module with an error of its own. The row with LIB.mjs needs
    // it: its own finding is only a warning, which would end with 0.
    dir.Write("g/scripts/lib.mjs", "export const z = () => LoadImage('gone.png');\n");
    const test::ToolRun run = Check(dir, dir / "g");
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.out;
    EXPECT_TRUE(Holds(run.out, c.finding)) << c.what << "\n" << run.out;
  }
  // A module assigns game() to the global object instead of exporting it.
  TempDir dir;
  dir.Write("g/game.inf", "name=G\nscript=main.mjs\n");
  dir.Write("g/scripts/main.mjs", "globalThis.game = function () {};\n");
  EXPECT_EQ(Check(dir, dir / "g").status, 0);
}

// No font is set in the script, so both texts are judged against the system font. The first has an
// accented letter, a euro sign and a real question mark, and must pass; the second has a character
// the font lacks.
TEST(CheckTool, NamesCharactersTheFontDrawingATextLacks) {
  TempDir dir;
  dir.Write("g/game.inf", "name=G\nscript=main.js\n");
  dir.Write("g/scripts/main.js",
            "function game() {\n  DrawText(0, 0, \"caf\u00e9 \u20ac?\");\n"
            "  DrawTextBox(0, 0, 90, 20, 0, \"more \u25bc\u25bc\");\n}\n");
  const test::ToolRun run = Check(dir, dir / "g");
  EXPECT_EQ(run.status, 0) << run.out;
  // The expected text runs to the end of the line: the character stands twice in the script but is
  // named once. That agrees with the total of one warning below.
  EXPECT_TRUE(Holds(run.out,
                    "scripts/main.js:3: warning: DrawTextBox(\"more \u25bc\u25bc\"): the system font has no "
                    "'\u25bc' (U+25BC); it draws '?' there\n"))
      << run.out;
  EXPECT_FALSE(Holds(run.out, "main.js:2:")) << run.out;
  EXPECT_TRUE(Holds(run.out, "0 errors, 1 warnings")) << run.out;
}

}  // namespace
}  // namespace talvon
