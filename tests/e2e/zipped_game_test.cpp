// A game played from its .zip, never unpacked: it reads its files from the
// archive and keeps its saves with the player.
#include <gtest/gtest.h>

#include <filesystem>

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

TEST(ZippedGame, PlaysFromTheArchiveAndSavesWithThePlayer) {
  RuntimeTree tree;
  const std::string hero = std::filesystem::canonical(tree / "system/arrow.png");
  std::string picture;
  // Everything sits under one top folder, quest/, unlike the second test's archive, which has
  // game.inf at its root.
  ASSERT_TRUE(test::WriteZip(tree / "games/Quest.zip", {{"quest/game.inf", "name=Quest\nscript=main.js\n"},
                                                         {"quest/scripts/main.js", kScript},
                                                         {"quest/images/hero.png", test::ReadFile(hero)}}));
  EXPECT_NE(Play(tree, "quest.zip").find("played 1"), std::string::npos);
  test::TempDir elsewhere;  // a path to an archive anywhere plays too, with the same saves
  std::filesystem::copy_file(tree / "games/Quest.zip", elsewhere / "Quest.zip");
  // The count reaches 2 only if this copy finds the save the first run left, so saves can't depend
  // on where the archive lies.
  EXPECT_NE(Play(tree, elsewhere / "Quest.zip").find("played 2"), std::string::npos);
  EXPECT_EQ(test::ReadFile(tree / ".player/data/talvon/saves/Quest/progress"), "runs=2\n\n");
  EXPECT_FALSE(std::filesystem::exists(tree / "games/quest"));  // nothing unpacked beside it
}

TEST(ZippedGame, AHostileArchiveIsRefusedWithAMessage) {
  RuntimeTree tree;
  // The first two entries make a playable game, leaving the third's climbing name as the reason
  // for refusal.
  ASSERT_TRUE(test::WriteZip(tree / "games/evil.zip", {{"game.inf", "name=Evil\nscript=main.js\n"},
                                                        {"scripts/main.js", kScript},
                                                        {"../../../.bashrc", "echo owned"}}));
  const std::string output = Play(tree, "evil.zip");
  // The / binds before the +, so the archive's full path is built first and then joined into the
  // message.
  EXPECT_NE(output.find("Error: Could not open the game archive '" + tree / "games/evil.zip" +
                        "': it holds a file outside it, '../../../.bashrc'"),
            std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(tree / ".bashrc"));
}

}  // namespace
}  // namespace talvon
