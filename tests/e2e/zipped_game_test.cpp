// A game played from its .zip, never unpacked: it reads its files from the
// archive and keeps its saves with the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// The count starts from the default 0 and is written back before it is read for the exit message,
// so the number after "played" tells how many runs have shared one save. The picture is asked for
// as Hero.png while the archive holds hero.png, so the letter case differs on purpose.
const char kScript[] =
    "function game() {\n"
    "  var f = OpenFile('progress');\n"
    "  f.write('runs', f.read('runs', 0) + 1);\n"
    "  LoadImage('Hero.png');\n"
    "  ExitMessage('played ' + f.read('runs', 0));\n"
    "}\n";

// The game may be a name under games/ or a path to an archive. Calls with the same tree share its
// saves.
std::string Play(const RuntimeTree& tree, const std::string& game) {
  RunOptions options;
  options.args = {"-game", game, "--headless"};
  return tree.Run(options).output;
}

// The directories of the player's saves, sorted.
std::vector<std::string> PlayerSaves(const RuntimeTree& tree) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tree / ".player/data/talvon/saves"))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteQuest(const RuntimeTree& tree, const std::string& path, const std::string& version) {
  const std::string hero = std::filesystem::canonical(tree / "system/arrow.png");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return test::WriteZip(path, {{"quest/game.inf", "name=Quest " + version + "\nscript=main.js\n"},
                               {"quest/scripts/main.js", kScript},
                               {"quest/images/hero.png", test::ReadFile(hero)}});
}

// Saves are kept by where the archive is: the same place with a newer
// archive in it keeps them, a copy elsewhere has its own. Those an earlier
// release kept under the bare name are found by the first to play.
TEST(ZippedGame, PlaysFromTheArchiveAndSavesWithThePlayer) {
  RuntimeTree tree;
  tree.Write(".player/data/talvon/saves/Quest/progress", "runs=4\n");
  ASSERT_TRUE(WriteQuest(tree, tree / "games/Quest.zip", "1.0"));
  EXPECT_NE(Play(tree, "quest.zip").find("played 5"), std::string::npos);
  test::TempDir elsewhere;  // a path to an archive anywhere plays too
  std::filesystem::copy_file(tree / "games/Quest.zip", elsewhere / "Quest.zip");
  EXPECT_NE(Play(tree, elsewhere / "Quest.zip").find("played 1"), std::string::npos);
  ASSERT_TRUE(WriteQuest(tree, tree / "games/Quest.zip", "1.1"));
  EXPECT_NE(Play(tree, "quest.zip").find("played 6"), std::string::npos);
  const std::vector<std::string> saves = PlayerSaves(tree);
  ASSERT_EQ(saves.size(), 2u);
  for (const std::string& name : saves) EXPECT_EQ(name.rfind("Quest-", 0), 0u) << name;
  EXPECT_FALSE(std::filesystem::exists(tree / "games/quest"));  // nothing unpacked beside it
}

// Archive names that are "." and ".." without their ".zip" save inside
// saves/ like any other.
TEST(ZippedGame, ArchivesNamedLikeDotsKeepTheirSavesInsideSaves) {
  RuntimeTree tree;
  for (const char* name : {"...zip", "..zip"}) {
    ASSERT_TRUE(WriteQuest(tree, tree / ("games/" + std::string(name)), name));
    EXPECT_NE(Play(tree, name).find("played 1"), std::string::npos) << name;
  }
  EXPECT_EQ(PlayerSaves(tree).size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(tree / ".player/data/talvon/progress"));
  EXPECT_FALSE(std::filesystem::exists(tree / ".player/data/talvon/saves/progress"));
}

TEST(ZippedGame, AHostileArchiveIsRefusedWithAMessage) {
  RuntimeTree tree;
  ASSERT_TRUE(test::WriteZip(
      tree / "games/evil.zip",
      {{"game.inf", "name=Evil\nscript=main.js\n"}, {"scripts/main.js", kScript}, {"../../../.bashrc", "echo owned"}}));
  const std::string output = Play(tree, "evil.zip");
  EXPECT_NE(output.find("Error: Could not open the game archive '" + tree / "games/evil.zip" +
                        "': it holds a file outside it, '../../../.bashrc'"),
            std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(tree / ".bashrc"));
}

}  // namespace
}  // namespace talvon
