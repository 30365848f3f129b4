#include "shell/Shell.h"

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "shell/Directories.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

TEST(Directories, EveryEnterIsUndoneByItsLeaveEvenWhenItFailed) {
  test::TempDir dir;
  dir.Write("a/b/file", "");
  const std::string start = host::GetCurrentDirectory();
  ASSERT_TRUE(EnterDirectory(dir.Path()));
  EXPECT_TRUE(EnterDirectory("a"));
  EXPECT_TRUE(EnterDirectory("b"));
  EXPECT_FALSE(EnterDirectory("missing"));
  EXPECT_EQ(host::GetCurrentDirectory(), dir.Path() + "/a/b");
  EXPECT_TRUE(LeaveDirectory());
  EXPECT_EQ(host::GetCurrentDirectory(), dir.Path() + "/a/b");
  EXPECT_TRUE(LeaveDirectory());
  EXPECT_TRUE(LeaveDirectory());
  EXPECT_EQ(host::GetCurrentDirectory(), dir.Path());
  EXPECT_TRUE(LeaveDirectory());
  EXPECT_EQ(host::GetCurrentDirectory(), start);
  EXPECT_FALSE(LeaveDirectory());  // nothing left to pop
}

TEST(ListGames, NamedGamesSortedIgnoringCaseWithoutDotDirectories) {
  test::TempDir games;
  games.Write("b/game.inf", "name=beta\n");
  games.Write("a/game.inf", "name=Alpha\n");
  games.Write("g/game.inf", "name=gamma\n");
  games.Write(".hidden/game.inf", "name=Hidden\n");
  games.Write("unnamed/game.inf", "script=main.js\n");
  games.Write("nothing/readme", "");
  games.Write("file.inf", "name=not a directory\n");
  EnterDirectory(games.Path());
  const std::vector<GameEntry> list = Shell::ListGames();
  LeaveDirectory();
  std::vector<std::string> names, directories;
  for (const GameEntry& game : list) {
    names.push_back(game.name);
    directories.push_back(game.directory);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(directories, (std::vector<std::string>{"a", "b", "g"}));
}

TEST(CompareNoCase, ComparesUpperCasedBytes) {
  EXPECT_EQ(CompareNoCase("alpha", "ALPHA"), 0);
  EXPECT_LT(CompareNoCase("Alpha", "beta"), 0);
  EXPECT_GT(CompareNoCase("beta", "Alpha"), 0);
  EXPECT_LT(CompareNoCase("abc", "abcd"), 0);
  EXPECT_LT(CompareNoCase("Z", "_"), 0);  // 'Z' 90 before '_' 95, as upper-cased bytes
}

}  // namespace
}  // namespace talvon
