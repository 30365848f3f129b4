// Where the player's data and the runtime's settings go.
#include "platform/host/Places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Environment.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::Environment;

TEST(Places, ThePlayersDirectoriesFollowXdg) {
  Environment env;
  env.Set("HOME", "/home/player");
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(host::PlayerDataDirectory(), "/home/player/.local/share/talvon");
  EXPECT_EQ(host::PlayerConfigDirectory(), "/home/player/.config/talvon");
  env.Set("XDG_DATA_HOME", "/data");
  env.Set("XDG_CONFIG_HOME", "relative/is/ignored");
  EXPECT_EQ(host::PlayerDataDirectory(), "/data/talvon");
  EXPECT_EQ(host::PlayerConfigDirectory(), "/home/player/.config/talvon");
  EXPECT_EQ(host::GameDirectories().front(), "/data/talvon/games");
}

TEST(Places, SettingsAreReadFromThePlayersCopyAndAlwaysWrittenThere) {
  test::TempDir dir;
  Environment env;
  env.Set("XDG_CONFIG_HOME", (dir / "config").c_str());
  const std::string runtime = dir.Write("runtime/engine.ini", "[Video]\nDriver=software.so\n");
  EXPECT_EQ(host::SettingsToRead(runtime), runtime);
  // A writable tree (a build) is written no more than an installed one: the
  // player's copy is made, so a run never changes what the tree ships.
  EXPECT_EQ(host::SettingsToWrite(runtime), dir / "config/talvon/engine.ini");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "config/talvon"));
  EXPECT_EQ(host::SettingsToWrite(dir / "read-only/engine.ini"), dir / "config/talvon/engine.ini");
  // Once there, the player's copy is read, wherever the runtime is.
  dir.Write("config/talvon/engine.ini", "[Video]\nDriver=mine.so\n");
  EXPECT_EQ(host::SettingsToRead(runtime), dir / "config/talvon/engine.ini");
}

// The directory a game's saves go to when it can't keep them: a safe name
// of its own, the same for the same place however often the game there is
// replaced, and one for each place.
TEST(Places, EveryGameHasASafeSaveDirectoryOfItsOwn) {
  // Fixed for good: a new hash would leave every player's saves behind.
  EXPECT_EQ(host::PlayerSavesName("/usr/share/talvon/games/demo"), "demo-f0856ebf3589ef19");
  EXPECT_EQ(host::PlayerSavesName("/usr/share/talvon/games/demo.zip"), "demo-0b4cb73fa9907fe4");
  const struct {
    const char* path;
    const char* name;  // before the hash
  } cases[] = {
      {"/games/Quest.ZIP", "Quest"},
      {"/games/...zip", "%2E."},
      {"/games/..zip", "%2E"},
      {"/games/.zip", "game"},
      {"/", "game"},
      {"/games/.hidden", "%2Ehidden"},
      {"/games/M\xc3\xb6kki 100%", "M%C3%B6kki%20100%25"},
      {"/games/a\\b:c", "a%5Cb%3Ac"},
  };
  for (const auto& c : cases) {
    const std::string name = host::PlayerSavesName(c.path);
    EXPECT_EQ(name.substr(0, name.size() - 17), c.name) << c.path;
    EXPECT_TRUE(host::IsPlayerSavesName(name)) << name;
  }
  const std::string long_name = host::PlayerSavesName("/games/" + std::string(300, '\xff'));
  EXPECT_EQ(long_name.size(), 63u + 17u);  // 21 whole escapes
  EXPECT_NE(host::PlayerSavesName("/a/demo"), host::PlayerSavesName("/b/demo"));
  for (const char* name : {"demo", "demo-f0856ebf3589ef1", "demo-F0856EBF3589EF19", "demof0856ebf3589ef19"})
    EXPECT_FALSE(host::IsPlayerSavesName(name)) << name;
}

}  // namespace
}  // namespace talvon
