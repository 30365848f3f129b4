// What a confined game's names reach, through openat2 and through the
// fallback kernels without it take.
#include "platform/host/GameFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/host/FileSystem.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

// A runtime's directory with a game g beside another game, a player's home
// and the runtime's own settings; the game holds links of every kind.
class GameFilesTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    host::UseRealpathFallback(GetParam());
    dir_.Write("engine.ini", "[Video]\nDriver=software.so\n");
    dir_.Write("system/SYSTEM.RFN", "system font");
    dir_.Write("home/.bashrc", "mine");
    dir_.Write("games/other/save/s", "theirs");
    dir_.Write("games/g/images/hero.png", "hero");
    dir_.Write("games/g/maps/town.rmp", "town");
    fs::create_directories(dir_ / "games/g/fonts");
    fs::create_symlink("../maps/town.rmp", dir_ / "games/g/images/inside.png");
    fs::create_symlink(dir_ / "engine.ini", dir_ / "games/g/images/settings.png");
    fs::create_symlink("../../../engine.ini", dir_ / "games/g/images/climbing.png");
    fs::create_symlink(dir_ / "home", dir_ / "games/g/images/home");
    fs::create_symlink("../other", dir_ / "games/g/neighbour");
    host::SetSystemDirectory(dir_ / "system");
  }
  void TearDown() override { host::UseRealpathFallback(false); }

  // What the game reads under the name, or "refused" (failing as a missing
  // file does).
  std::string Read(const std::string& name, host::Reach reach = host::Reach::kGameAndSystem) {
    std::vector<uint8_t> data;
    errno = 0;
    const host::FileDescriptor file = host::OpenForReading(name, reach);
    if (!file) return errno == ENOENT ? "refused" : "failed with errno " + std::to_string(errno);
    return host::ReadRegularFile(file, data, 1 << 20) ? std::string(data.begin(), data.end()) : "unreadable";
  }

  test::TempDir dir_;
};

TEST_P(GameFilesTest, AGameReadsItsOwnFilesAndTheSystemDirectoryOnly) {
  const host::GameConfinement confinement(dir_ / "games/g");
  const struct {
    std::string name;
    const char* read;
  } cases[] = {
      {"images/hero.png", "hero"},
      {"IMAGES\\Hero.PNG", "hero"},  // as written on a file system that ignores case
      {"images/./../maps/town.rmp", "town"},
      {"images/inside.png", "town"},  // a link that stays inside the game
      {"fonts/../../../system/SYSTEM.RFN", "system font"},
      {"fonts\\..\\..\\..\\system\\system.rfn", "system font"},
      {dir_ / "system/SYSTEM.RFN", "system font"},  // the runtime's own system paths are absolute
      {"../../engine.ini", "refused"},
      {"images\\..\\..\\..\\engine.ini", "refused"},
      {"fonts/../../../../../../../../etc/passwd", "refused"},
      {"/etc/passwd", "refused"},
      {dir_ / "engine.ini", "refused"},
      {"images/settings.png", "refused"},  // a link out, absolute
      {"images/climbing.png", "refused"},  // a link out, relative
      {"images/home/.bashrc", "refused"},  // through a linked directory
      {"neighbour/save/s", "refused"},     // another game's saves
      {"../other/save/s", "refused"},
      {std::string("images/hero.png\0/../../../../engine.ini", 40), "refused"},
      {"images/missing.png", "refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.read) << c.name;
}

TEST_P(GameFilesTest, ScriptsComeFromTheGameAlone) {
  const host::GameConfinement confinement(dir_ / "games/g");
  EXPECT_EQ(Read("images/hero.png", host::Reach::kGameOnly), "hero");
  EXPECT_EQ(Read("scripts/../../../system/SYSTEM.RFN", host::Reach::kGameOnly), "refused");
}

TEST_P(GameFilesTest, UnconfinedTheRuntimeReadsAnyPath) {
  EXPECT_EQ(Read(dir_ / "engine.ini"), "[Video]\nDriver=software.so\n");
  EXPECT_EQ(Read(dir_ / "GAMES/G/images/HERO.png"), "hero");
}

INSTANTIATE_TEST_SUITE_P(Resolvers, GameFilesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Realpath" : "Openat2"; });

// The save directory: only its own files, never through a link.
class SaveDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("home/.bashrc", "mine");
    fs::create_directories(dir_ / "g");
  }

  int Write(const host::SaveDirectory& save, const std::string& name, const std::string& text) {
    return save.WriteWhole(name, [&](std::FILE* out) { return std::fputs(text.c_str(), out) >= 0; });
  }

  test::TempDir dir_;
};

TEST_F(SaveDirectoryTest, WritesOnlyFilesDirectlyInsideIt) {
  const host::GameConfinement confinement(dir_ / "g");
  const host::SaveDirectory save = host::SaveDirectory::Open();
  ASSERT_TRUE(save.IsOpen());
  EXPECT_EQ(Write(save, "slot", "level=1\n"), 0);
  EXPECT_EQ(test::ReadFile(dir_ / "g/save/slot"), "level=1\n");
  fs::create_symlink(dir_ / "home/.bashrc", dir_ / "g/save/evil");
  EXPECT_EQ(Write(save, "evil", "rm -rf ~\n"), ELOOP);
  EXPECT_FALSE(save.OpenFile("evil"));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(test::ReadFile(dir_ / "home/.bashrc"), "mine");
  EXPECT_TRUE(fs::is_symlink(dir_ / "g/save/evil"));  // not replaced either
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_ / "g/save")) left.push_back(entry.path().filename());
  EXPECT_EQ(left.size(), 2u);  // no temporary file stays behind
}

TEST_F(SaveDirectoryTest, ALinkedSaveDirectoryIsNotOpened) {
  fs::create_symlink(dir_ / "home", dir_ / "g/Save");
  const host::GameConfinement confinement(dir_ / "g");
  EXPECT_FALSE(host::SaveDirectory::Open().IsOpen());
  EXPECT_FALSE(fs::exists(dir_ / "g/save"));  // nor is another one made beside it
}

}  // namespace
}  // namespace talvon
