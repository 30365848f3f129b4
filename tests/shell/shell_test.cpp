#include "shell/Shell.h"
#include "platform/host/GameFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Platform.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameArchive.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace talvon {
namespace {

TEST(Directories, EveryEnterIsUndoneByItsLeaveEvenWhenItFailed) {
  test::TempDir dir;
  DirectoryStack directories;
  dir.Write("a/b/file", "");
  const std::string start = host::GetCurrentDirectory();
  ASSERT_TRUE(directories.Enter(dir.Path()));
  EXPECT_TRUE(directories.Enter("a"));
  EXPECT_TRUE(directories.Enter("b"));
  EXPECT_FALSE(directories.Enter("missing"));
  EXPECT_EQ(host::GetCurrentDirectory(), dir.Path() + "/a/b");
  EXPECT_TRUE(directories.Leave());
  EXPECT_EQ(host::GetCurrentDirectory(), dir.Path() + "/a/b");
  EXPECT_TRUE(directories.Leave());
  EXPECT_TRUE(directories.Leave());
  EXPECT_EQ(host::GetCurrentDirectory(), dir.Path());
  EXPECT_TRUE(directories.Leave());
  EXPECT_EQ(host::GetCurrentDirectory(), start);
  EXPECT_FALSE(directories.Leave());  // nothing left to pop

  // Names are looked up ignoring case, as games and command lines write them.
  ASSERT_TRUE(directories.Enter(dir.Path() + "/A/B"));
  EXPECT_EQ(host::GetCurrentDirectory(), dir.Path() + "/a/b");
  EXPECT_TRUE(directories.Leave());
}

TEST(Shell, SystemPathsHoldTheWholeDirectoryAndDefaultToUnknown) {
  test::TempDir dir;
  // Longer than the 259 characters a shorter buffer would keep: cut, the
  // paths would name another directory.
  const std::string relative = std::string(120, 'r') + "/" + std::string(120, 's');
  dir.Write(relative + "/system/system.ini", "Font=system.rfn\nWindowStyle=frame.rws\n");
  const std::string runtime = dir / relative;
  Platform platform;
  ASSERT_TRUE(platform.directories.Enter(runtime));
  const Shell shell(platform);
  platform.directories.Leave();
  EXPECT_EQ(shell.GetSystemPaths().font, runtime + "/system/system.rfn");
  EXPECT_EQ(shell.GetSystemPaths().window_style, runtime + "/system/frame.rws");
  EXPECT_EQ(shell.GetSystemPaths().arrow, runtime + "/system/unknown");
  EXPECT_EQ(shell.GetSystemPaths().down_arrow, runtime + "/system/unknown");
}

TEST(ListGames, NamedGamesSortedIgnoringCaseWithoutDotDirectories) {
  host::GameFiles files;
  test::TempDir games;
  games.Write("b/game.inf", "name=beta\n");
  games.Write("a/game.inf", "name=Alpha\n");
  games.Write("g/game.inf", "name=gamma\n");
  games.Write(".hidden/game.inf", "name=Hidden\n");
  games.Write("unnamed/game.inf", "script=main.js\n");
  games.Write("nothing/readme", "");
  games.Write("file.inf", "name=not a directory\n");
  games.Write("c/GAME.INF", "name=Caps\n");  // the file name ignores case too
  test::TempDir players;                     // the player's own games come first when names clash
  players.Write("mine/game.inf", "name=beta\n");
  ASSERT_TRUE(test::WriteZip(players / "z.zip", {{"zeta/game.inf", "name=Zeta\n"}}));  // a zipped game
  const std::vector<GameEntry> list = Shell::ListGames(files, {players.Path(), games.Path()});
  std::vector<std::string> names, directories;
  for (const GameEntry& game : list) {
    names.push_back(game.name);
    directories.push_back(game.directory);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "beta", "Caps", "gamma", "Zeta"}));
  EXPECT_EQ(directories, (std::vector<std::string>{games / "a", players / "mine", games / "b", games / "c", games / "g",
                                                   players / "z.zip"}));
}

// A zipped game of 200,000 files (its directory alone is 12 MB; opened to
// play, libzip and the game's index keep over 100 MB) is listed reading
// its game.inf alone, at a small part of that.
TEST(ListGames, AZippedGameOfVeryManyFilesIsListedWithoutIndexingThem) {
  host::GameFiles files;
  test::TempDir games;
  // Written by a child of its own: the memory that takes would stay with
  // this process, and the forked listing would reuse it unseen.
  const pid_t writer = fork();
  if (writer == 0) {
    std::vector<test::ZipEntry> entries = {{"big/game.inf", "name=Big\n"}};
    for (int i = 0; i < 200000; ++i)
      entries.push_back({"big/maps/m" + std::to_string(i), "", false, test::Compression::kStore});
    _exit(test::WriteZip(games / "big.zip", entries) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_EQ(status, 0);
  const long listing = test::PeakGrowthKilobytes([&] {
    std::vector<std::string> names;
    for (const GameEntry& game : Shell::ListGames(files, {games.Path()})) names.push_back(game.name);
    if (names != std::vector<std::string>{"Big"}) _exit(1);
  });
  ASSERT_GE(listing, 0) << "the game was not listed";
  const long opening = test::PeakGrowthKilobytes([&] {
    std::string error;
    if (!host::GameArchive::Open(games / "big.zip", error)) _exit(1);
  });
  // Against the archive opened to play it, so that the sanitizers' keeping
  // of freed memory weighs on both sides.
  EXPECT_LT(listing * 8, opening);
}

// Folding to upper case matters for characters between Z and a: folded to lower case, Z would be
// 122 and come after the underscore.
TEST(CompareNoCase, ComparesUpperCasedBytes) {
  EXPECT_EQ(CompareNoCase("alpha", "ALPHA"), 0);
  EXPECT_LT(CompareNoCase("Alpha", "beta"), 0);
  EXPECT_GT(CompareNoCase("beta", "Alpha"), 0);
  EXPECT_LT(CompareNoCase("abc", "abcd"), 0);
  EXPECT_LT(CompareNoCase("Z", "_"), 0);  // 'Z' 90 before '_' 95, as upper-cased bytes
}

}  // namespace
}  // namespace talvon
