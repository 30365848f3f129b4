// The manual's examples, run as a game maker runs them: each script of docs/
// is the main script of one game holding the reference's and the demo's
// files (and the tutorial's and the examples' maps, converted from Tiled; its steps with the
// tutorial's game.inf), played headless on
// the clock the frames drive, with the keys of its replay file when it has
// one. What it prints must be its .txt file beside it, and the frame its
// picture shows must be that picture, pixel for pixel.
//
// With TALVON_REMAKE_MANUAL=1 (`make docs-pictures`) the runs write the
// pictures and texts instead of comparing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

struct Example {
  const char* name;    // docs/<name>.replay (its keys) and .txt (what it prints); docs/pictures/<name>.png
  const char* script;  // docs/<script>
  int frame;           // the frame its picture shows; 0 for an example without one
  int exit_code;
};

const Example kExamples[] = {
    {"examples/drawing", "examples/drawing.js", 1, 0}, {"examples/text", "examples/text.js", 1, 0},
    {"examples/images", "examples/images.js", 1, 0},   {"examples/sprites", "examples/sprites.js", 1, 0},
    {"examples/menu", "examples/menu.js", 9, 0},       {"examples/shop", "examples/shop.js", 3, 0},
    {"examples/map", "examples/map.js", 30, 0},        {"examples/persons", "examples/persons.js", 29, 0},
    {"examples/worlds", "examples/worlds.js", 29, 0},  {"examples/animation", "examples/animation.js", 10, 0},
    {"examples/input", "examples/input.js", 0, 0},     {"examples/files", "examples/files.js", 0, 0},
    {"examples/time", "examples/time.js", 0, 0},       {"examples/sound", "examples/sound.js", 0, 0},
    {"examples/console", "examples/console.js", 0, 0}, {"examples/timers", "examples/timers.js", 0, 0},
    {"examples/scripts", "examples/scripts.js", 0, 0}, {"examples/modules", "examples/modules.mjs", 0, 0},
    {"examples/web", "examples/web.js", 0, 0},         {"examples/exit", "examples/exit.js", 0, 0},
    {"examples/errors", "examples/errors.js", 0, 1},   {"tutorial/step1", "tutorial/step1.js", 15, 0},
    {"tutorial/step2", "tutorial/step2.js", 29, 0},    {"tutorial/step3", "tutorial/step3.js", 83, 0},
    {"tutorial/step4", "tutorial/step3.js", 120, 0},   {"tutorial/step5", "tutorial/step5.js", 135, 0},
    {"tutorial/step6", "tutorial/step6.js", 200, 0},   {"tutorial/step6b", "tutorial/step6.js", 470, 0},
};

const fs::path kDocs = TALVON_DOCS;

bool Remaking() {
  const char* remake = std::getenv("TALVON_REMAKE_MANUAL");
  return remake && std::string(remake) == "1";
}

std::string ReadIfThere(const fs::path& path) { return fs::exists(path) ? test::ReadFile(path) : ""; }

void CopyInto(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// games/manual: the files every example may name.
void WriteManualGame(const test::RuntimeTree& tree) {
  const fs::path game = tree / "games/manual";
  const fs::path dist = TALVON_DIST;
  for (const char* dir : {"images", "fonts", "maps", "spritesets", "windowstyles"}) {
    CopyInto(dist / "games/reference" / dir, game / dir);
  }
  for (const char* dir : {"spritesets", "sounds", "music", "anim"}) CopyInto(dist / "games/demo" / dir, game / dir);
  CopyInto(kDocs / "examples/lib", game / "scripts/lib");
  CopyInto(kDocs / "examples/data", game / "data");
  fs::copy_file(kDocs / "tutorial/meadow.js", game / "scripts/meadow.js");

  // The tutorial's maps, made from Tiled's files as the tutorial says.
  test::TempDir work;
  fs::copy_file(kDocs / "../games/demo/source/maps/tiles.tsx", work / "tiles.tsx");
  fs::copy_file(dist / "games/reference/images/tiles.png", work / "tiles.png");
  for (const std::string source : {"tutorial/meadow", "tutorial/fields", "examples/cave"}) {
    const std::string name = fs::path(source).filename().string();
    fs::copy_file(kDocs / (source + ".tmx"), work / (name + ".tmx"));
    const test::ToolRun map =
        test::RunTalvonTool(work, "map " + (work / (name + ".tmx")) + " " + (game / "maps" / (name + ".rmp")).string());
    ASSERT_EQ(map.status, 0) << map.err;
  }
}

// The number of pixels that differ, and the first of them.
std::string Difference(const Image32& got, const Image32& want) {
  if (got.GetWidth() != want.GetWidth() || got.GetHeight() != want.GetHeight()) {
    return "a frame of " + std::to_string(got.GetWidth()) + " x " + std::to_string(got.GetHeight());
  }
  int wrong = 0;
  std::string first;
  for (int y = 0; y < got.GetHeight(); ++y) {
    for (int x = 0; x < got.GetWidth(); ++x) {
      const RGBA a = got.GetPixel(x, y), b = want.GetPixel(x, y);
      if (a.red == b.red && a.green == b.green && a.blue == b.blue) continue;
      if (wrong++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ," + first;
}

void CheckPicture(const Example& example, const std::string& shot) {
  const fs::path picture = kDocs / "pictures" / (std::string(example.name) + ".png");
  if (Remaking()) {
    fs::create_directories(picture.parent_path());
    fs::copy_file(shot, picture, fs::copy_options::overwrite_existing);
    return;
  }
  Image32 got, want;
  ASSERT_TRUE(got.Load(host::GameFiles(), shot)) << example.name << ": frame " << example.frame << " was not saved";
  ASSERT_TRUE(want.Load(host::GameFiles(), picture.string())) << picture;
  EXPECT_EQ(Difference(got, want), "") << example.name << " no longer draws " << picture;
}

void CheckText(const Example& example, const std::string& output) {
  const fs::path text = kDocs / (std::string(example.name) + ".txt");
  if (!Remaking()) {
    EXPECT_EQ(output, ReadIfThere(text)) << example.name << " no longer prints " << text;
  } else if (output.empty()) {
    fs::remove(text);
  } else {
    std::ofstream(text, std::ios::binary) << output;
  }
}

// The tutorial's game.inf, as tutorial.md shows it.
std::string TutorialInf() {
  const std::string inf = test::ReadFile(kDocs / "tutorial/game.inf");
  EXPECT_NE(test::ReadFile(kDocs / "tutorial.md").find("```\n" + inf + "```\n"), std::string::npos)
      << "tutorial.md no longer shows tutorial/game.inf";
  return inf;
}

TEST(ManualExamples, EachRunsAsTheManualShowsIt) {
  test::RuntimeTree tree;
  WriteManualGame(tree);
  for (const Example& example : kExamples) {
    SCOPED_TRACE(example.name);
    fs::remove_all(tree / "games/manual/save");
    const std::string script = example.script;
    tree.WriteGame("manual", test::ReadFile(kDocs / script));
    // The tutorial's steps play with the game.inf it shows.
    if (std::string(example.name).rfind("tutorial/", 0) == 0) tree.Write("games/manual/game.inf", TutorialInf());
    if (fs::path(script).extension() == ".mjs") {  // a module game: its script's name says so
      tree.Write("games/manual/game.inf", "name=manual\nscript=main.mjs\n");
      tree.Write("games/manual/scripts/main.mjs", test::ReadFile(kDocs / script));
    }
    test::RunOptions options;
    options.args = {"--headless", "--fast", "-game", "manual"};
    const fs::path replay = kDocs / (std::string(example.name) + ".replay");
    if (fs::exists(replay)) options.args.insert(options.args.end(), {"--replay", replay.string()});
    const std::string shot = tree / "shot.png";
    fs::remove(shot);
    if (example.frame > 0)
      options.args.insert(options.args.end(), {"--screenshot-at", std::to_string(example.frame) + ":" + shot});
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, example.exit_code) << result.output;
    CheckText(example, result.output);
    if (example.frame > 0) CheckPicture(example, shot);
  }
}

}  // namespace
}  // namespace talvon
