// What a confined game's names reach, through openat2 and through the
// fallback kernels without it take.
#include "platform/host/GameFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/host/FileSystem.h"
#include "platform/host/Places.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

// A runtime's directory with a game g beside another game, a player's home
// and the runtime's own settings; the game holds links of every kind.
class GameFilesTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    files_.UseComponentWalk(GetParam());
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
    fs::create_symlink("..", dir_ / "games/g/images/up");
    fs::create_symlink("loop.png", dir_ / "games/g/images/loop.png");
    files_.SetSystemDirectory(dir_ / "system");
  }

  // What the game reads under the name, or "refused" (failing as a missing
  // file does).
  std::string Read(const std::string& name, host::Reach reach = host::Reach::kGameAndSystem) {
    std::vector<uint8_t> data;
    errno = 0;
    const host::FileDescriptor file = files_.OpenForReading(name, reach);
    if (!file) return errno == ENOENT ? "refused" : "failed with errno " + std::to_string(errno);
    return host::ReadRegularFile(file, data, 1 << 20) ? std::string(data.begin(), data.end()) : "unreadable";
  }

  test::TempDir dir_;
  host::GameFiles files_;
};

TEST_P(GameFilesTest, AGameReadsItsOwnFilesAndTheSystemDirectoryOnly) {
  const host::GameConfinement confinement(files_, dir_ / "games/g");
  const struct {
    std::string name;
    const char* read;
  } cases[] = {
      {"images/hero.png", "hero"},
      {"IMAGES\\Hero.PNG", "hero"},  // as written on a file system that ignores case
      {"images/./../maps/town.rmp", "town"},
      {"images/inside.png", "town"},  // a link that stays inside the game
      {"Images/INSIDE.png", "town"},
      {"IMAGES/UP/Maps/town.RMP", "town"},  // through a link to a folder, in another case
      {"images/up/images/up/maps/town.rmp", "town"},
      {"images/up/neighbour/save/s", "refused"},
      {"images/loop.png", "refused"},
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
  const host::GameConfinement confinement(files_, dir_ / "games/g");
  EXPECT_EQ(Read("images/hero.png", host::Reach::kGameOnly), "hero");
  EXPECT_EQ(Read("scripts/../../../system/SYSTEM.RFN", host::Reach::kGameOnly), "refused");
}

TEST_P(GameFilesTest, UnconfinedTheRuntimeReadsAnyPath) {
  EXPECT_EQ(Read(dir_ / "engine.ini"), "[Video]\nDriver=software.so\n");
  EXPECT_EQ(Read(dir_ / "GAMES/G/images/HERO.png"), "hero");
}

// The game g reads d/f (and D/F, found by a walk ignoring case) while a
// second thread swaps its folder d for a link out of the game and back, as
// fast as it can: how many reads found the game's file, and how many the one
// outside.
std::pair<int, int> ReadDuringSwaps(host::GameFiles& files, const test::TempDir& dir) {
  dir.Write("race/g/d/f", "inside");
  dir.Write("race/outside/f", "outside");
  fs::create_symlink("../outside", dir / "race/g/link");
  const host::GameConfinement confinement(files, dir / "race/g");
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    const std::string folder = dir / "race/g/d", link = dir / "race/g/link";
    while (!done) renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
  });
  std::pair<int, int> found{0, 0};
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> data;
    if (!host::ReadRegularFile(files.OpenForReading(i % 2 ? "d/f" : "D/F"), data, 64)) continue;
    ++(std::string(data.begin(), data.end()) == "inside" ? found.first : found.second);
  }
  done = true;
  swapper.join();
  return found;
}

TEST_P(GameFilesTest, AFolderSwappedForALinkNeverLeadsOut) {
  const auto [inside, outside] = ReadDuringSwaps(files_, dir_);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 0);
}

// Makes openat2 fail for the calling thread as it does on a kernel without
// it.
bool DenyOpenat2() {
#if defined(__x86_64__)
  constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    return false;
  open_how how{};
  return syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how) < 0 && errno == ENOSYS;
}

// Not told to walk, the resolver finds openat2 missing at its first open,
// and then walks: the files are read, and never one outside.
TEST(GameFilesWithoutOpenat2, TheResolverFindsOutAndWalks) {
  test::TempDir dir;
  host::GameFiles files;
  bool denied = false;
  std::pair<int, int> found{0, 0};
  std::thread reader([&] {  // the filter stays with this thread
    denied = DenyOpenat2();
    if (denied) found = ReadDuringSwaps(files, dir);
  });
  reader.join();
  ASSERT_TRUE(denied) << "no seccomp filter";
  EXPECT_EQ(found.second, 0);
  EXPECT_GT(found.first, 0);
}

INSTANTIATE_TEST_SUITE_P(Resolvers, GameFilesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "ComponentWalk" : "Openat2";
                         });

// The save directory: only its own files, never through a link.
class SaveDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("home/.bashrc", "mine");
    fs::create_directories(dir_ / "g");
    env_.Set("XDG_DATA_HOME", (dir_ / "data").c_str());
  }

  static int Write(const host::SaveDirectory& save, const std::string& path, const std::string& text) {
    return save.WriteWhole(path, [&](std::FILE* out) { return std::fputs(text.c_str(), out) >= 0; });
  }
  // What the file holds, or "missing" or "refused" (a link on the way).
  static std::string Read(const host::SaveDirectory& save, const std::string& path) {
    std::vector<uint8_t> data;
    const host::FileDescriptor file = save.OpenFile(path);
    if (!file) return errno == ELOOP ? "refused" : errno == ENOENT ? "missing" : std::strerror(errno);
    return host::ReadRegularFile(file, data, 1 << 20) ? std::string(data.begin(), data.end()) : "unreadable";
  }
  // The game's save directory, written with text under the name given.
  std::string SaveIn(const std::string& game, const std::string& text) {
    const host::GameConfinement confinement(files_, game);
    const host::SaveDirectory save = files_.OpenSaveDirectory();
    if (!save.IsOpen()) return "not open";
    const std::string before = Read(save, "s");
    return Write(save, "s", text) == 0 ? before : "not written";
  }
  std::vector<std::string> Entries(const std::string& directory) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Zip(const std::string& path) const {
    fs::create_directories(fs::path(dir_ / path).parent_path());
    EXPECT_TRUE(test::WriteZip(dir_ / path, {{"game.inf", "name=" + path + "\n"}}));
    return dir_ / path;
  }

  test::TempDir dir_;
  test::Environment env_;
  host::GameFiles files_;
};

TEST_F(SaveDirectoryTest, WritesItsOwnFilesNeverThroughALink) {
  const host::GameConfinement confinement(files_, dir_ / "g");
  const host::SaveDirectory save = files_.OpenSaveDirectory();
  ASSERT_TRUE(save.IsOpen());
  EXPECT_EQ(Write(save, "slot", "level=1\n"), 0);
  EXPECT_EQ(test::ReadFile(dir_ / "g/save/slot"), "level=1\n");
  fs::create_symlink(dir_ / "home/.bashrc", dir_ / "g/save/evil");
  EXPECT_EQ(Write(save, "evil", "rm -rf ~\n"), ELOOP);
  EXPECT_EQ(Read(save, "evil"), "refused");
  fs::create_symlink(dir_ / "home", dir_ / "g/save/out");
  EXPECT_EQ(Write(save, "out/.bashrc", "rm -rf ~\n"), ELOOP);
  EXPECT_EQ(Write(save, "OUT/new/x", "x"), ELOOP);
  EXPECT_EQ(Read(save, "out/.bashrc"), "refused");
  EXPECT_EQ(test::ReadFile(dir_ / "home/.bashrc"), "mine");
  EXPECT_EQ(Entries("home"), std::vector<std::string>{".bashrc"});
  EXPECT_TRUE(fs::is_symlink(dir_ / "g/save/evil"));                                // not replaced either
  EXPECT_EQ(Entries("g/save"), (std::vector<std::string>{"evil", "out", "slot"}));  // no temporary file stays
}

// Folders inside the save directory are found ignoring case and made as a
// file is written in them, not when one is only looked for.
TEST_F(SaveDirectoryTest, FilesInFoldersAreMadeAsTheyAreWritten) {
  const host::GameConfinement confinement(files_, dir_ / "g");
  const host::SaveDirectory save = files_.OpenSaveDirectory();
  EXPECT_EQ(Read(save, "slots/deep/1.sav"), "missing");
  EXPECT_EQ(Entries("g/save"), std::vector<std::string>{});
  EXPECT_EQ(Write(save, "slots/deep/1.sav", "one"), 0);
  EXPECT_EQ(test::ReadFile(dir_ / "g/save/slots/deep/1.sav"), "one");
  EXPECT_EQ(Read(save, "SLOTS/Deep/1.SAV"), "one");
  EXPECT_EQ(Write(save, "Slots/DEEP/1.sav", "two"), 0);
  EXPECT_EQ(Entries("g/save/slots/deep"), std::vector<std::string>{"1.sav"});
  EXPECT_EQ(Read(save, "slots/deep/1.sav"), "two");
}

TEST_F(SaveDirectoryTest, ALinkedSaveDirectoryIsNotOpened) {
  fs::create_symlink(dir_ / "home", dir_ / "g/Save");
  const host::GameConfinement confinement(files_, dir_ / "g");
  EXPECT_FALSE(files_.OpenSaveDirectory().IsOpen());
  EXPECT_FALSE(fs::exists(dir_ / "g/save"));  // nor is another one made beside it
}

// Zipped games keep their saves with the player, each in a directory of its
// own inside saves/, whatever the archive's name and wherever it is.
TEST_F(SaveDirectoryTest, EveryZippedGameKeepsItsSavesApart) {
  const std::string games[] = {Zip("a/...zip"), Zip("a/..zip"), Zip("a/demo.zip"), Zip("b/demo.zip")};
  for (const std::string& game : games) EXPECT_EQ(SaveIn(game, game), "missing") << game;
  EXPECT_EQ(Entries("data"), std::vector<std::string>{"talvon"});
  EXPECT_EQ(Entries("data/talvon"), std::vector<std::string>{"saves"});
  const std::vector<std::string> saves = Entries("data/talvon/saves");
  ASSERT_EQ(saves.size(), std::size(games));
  for (const std::string& game : games) {
    const std::string name = host::PlayerSavesName(game);
    EXPECT_EQ(test::ReadFile(dir_ / "data/talvon/saves/" + name + "/s"), game);
  }
  // A newer archive in the same place is the same game.
  Zip("b/demo.zip");
  EXPECT_EQ(SaveIn(dir_ / "b/demo.zip", "again"), games[3]);
}

// Saves kept under the game's bare name stay the game's: the first game of
// that name to open its saves takes them, and no other game finds them.
// Names that led out of saves/, and names of the new form, take nothing.
TEST_F(SaveDirectoryTest, OldSavesMoveToTheGameThatOpensThemFirst) {
  dir_.Write("data/talvon/saves/Quest/s", "old quest");
  dir_.Write("data/talvon/saves/g/s", "old g");  // a directory game's that could not write its own
  dir_.Write("data/talvon/s", "a game named ...zip wrote here");
  const std::string quest = Zip("a/Quest.zip");
  EXPECT_EQ(SaveIn(quest, "new quest"), "old quest");
  EXPECT_EQ(SaveIn(Zip("b/Quest.zip"), "another"), "missing");
  EXPECT_EQ(SaveIn(Zip("b/...zip"), "x"), "missing");
  EXPECT_EQ(SaveIn(Zip("b/g.zip"), "x"), "old g");
  const std::string thief = Zip("c/" + host::PlayerSavesName(quest) + ".zip");
  EXPECT_EQ(SaveIn(thief, "stolen?"), "missing");
  EXPECT_EQ(SaveIn(quest, "newer quest"), "new quest");
  EXPECT_FALSE(fs::exists(dir_ / "data/talvon/saves/Quest"));
  EXPECT_EQ(test::ReadFile(dir_ / "data/talvon/s"), "a game named ...zip wrote here");
}

}  // namespace
}  // namespace talvon
