// Where the player's data and the runtime's settings go.
#include "platform/host/Places.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace talvon {
namespace {

// Sets environment variables for one test and puts them back after.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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

}  // namespace
}  // namespace talvon
