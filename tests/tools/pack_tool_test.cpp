// talvon-tool pack makes one .talvon file of a game that check passes, with
// only what the runtime reads of the game, and the runtime plays it in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/GameArchive.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

bool Holds(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

TEST(PackTool, PacksWhatTheRuntimePlaysAndItPlaysInPlace) {
  test::RuntimeTree tree;
  TempDir dir;
  const std::string game = dir / "quest";
  ASSERT_EQ(test::RunTalvonTool(dir, "new Quest " + game).status, 0);
  // The maker's own files, which no player needs.
  dir.Write("quest/source/notes.txt", "to do\n");
  dir.Write("quest/save/slot1", "level=9\n");
  dir.Write("quest/.git/HEAD", "ref\n");
  fs::create_symlink("/etc/passwd", game + "/fonts/outside.rfn");
  const test::ToolRun packed = test::RunTalvonTool(dir, "pack " + game + " " + (tree / "games/quest.talvon"));
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  EXPECT_TRUE(Holds(packed.err, "'fonts/outside.rfn' is a symbolic link: left out")) << packed.err;

  std::string error;
  const auto archive = host::GameArchive::Open(tree / "games/quest.talvon", error);
  ASSERT_TRUE(archive) << error;
  EXPECT_TRUE(archive->OpenFile("game.inf", 1 << 20));
  EXPECT_TRUE(archive->OpenFile("maps/town.rmp", 1 << 20));
  for (const char* left_out : {"source/notes.txt", "save/slot1", ".git/HEAD", "fonts/outside.rfn"})
    EXPECT_FALSE(archive->OpenFile(left_out, 1 << 20)) << left_out;

  // Played as a desktop opens it (a path of its own), and by its name.
  tree.Write("start.txt", "talvon input 1\n1 1 key-down 27\n1 1 key-up 27\n3 20 end\n");
  for (const std::string& named : {tree / "games/quest.talvon", std::string("quest")}) {
    test::RunOptions options;
    options.args = {named, "--headless", "--fast", "--replay", tree / "start.txt"};
    const test::RunResult run = tree.Run(options);
    EXPECT_EQ(run.exit_code, 0) << named << "\n" << run.output;
  }
}

TEST(PackTool, PacksNothingOfAGameWithAnError) {
  TempDir dir;
  dir.Write("broken/game.inf", "name=Broken\nscript=main.js\n");
  dir.Write("broken/scripts/main.js", "function game() { LoadImage('missing.png'); \n");
  const test::ToolRun packed = test::RunTalvonTool(dir, "pack " + (dir / "broken") + " " + (dir / "broken.talvon"));
  EXPECT_EQ(packed.status, 1);
  EXPECT_TRUE(Holds(packed.out, "scripts/main.js:")) << packed.out;  // check's findings
  EXPECT_TRUE(Holds(packed.err, "nothing was packed")) << packed.err;
  EXPECT_FALSE(fs::exists(dir / "broken.talvon"));
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().string().find(".talvon"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace talvon
