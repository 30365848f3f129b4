// Zipped games: their files come out of the archive whole, found as games
// name them; hostile archives are refused.
#include "platform/host/GameArchive.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/host/GameFiles.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace talvon {
namespace {

using test::ZipEntry;

class GameArchiveTest : public testing::Test {
 protected:
  std::unique_ptr<host::GameArchive> Open(const std::vector<ZipEntry>& entries) {
    EXPECT_TRUE(test::WriteZip(path_, entries));
    error_.clear();
    return host::GameArchive::Open(path_, error_);
  }

  // The file's contents, or "errno N" when it can't be opened.
  static std::string Read(const host::GameArchive& archive, const std::string& name, size_t max = 1 << 20) {
    const host::FileDescriptor file = archive.OpenFile(name, max);
    std::vector<uint8_t> data;
    if (!file) return "errno " + std::to_string(errno);
    return host::ReadRegularFile(file, data, max) ? std::string(data.begin(), data.end()) : "unreadable";
  }

  test::TempDir dir_;
  std::string path_ = dir_ / "quest.zip";
  std::string error_;
};

TEST_F(GameArchiveTest, TheGameIsItsOneTopLevelDirectoryOrItsRoot) {
  const auto nested = Open({{"Quest/", ""}, {"Quest/game.inf", "name=Quest\n"}, {"Quest/Images/Hero.png", "hero"}});
  ASSERT_TRUE(nested) << error_;
  EXPECT_EQ(Read(*nested, "game.inf"), "name=Quest\n");
  EXPECT_EQ(Read(*nested, "images/hero.PNG"), "hero");  // as a game names it
  EXPECT_EQ(Read(*nested, "Quest/game.inf"), "errno " + std::to_string(ENOENT));
  const auto flat = Open({{"game.inf", "name=Flat\n"}, {"scripts\\main.js", "function game() {}"}});
  ASSERT_TRUE(flat) << error_;
  EXPECT_EQ(Read(*flat, "game.inf"), "name=Flat\n");
  EXPECT_EQ(Read(*flat, "scripts/main.js"), "function game() {}");
}

TEST_F(GameArchiveTest, HostileArchivesAreRefusedWithTheReason) {
  const struct {
    std::vector<ZipEntry> entries;
    const char* reason;
  } cases[] = {
      {{{"game.inf", "name=x\n"}, {"../../.bashrc", "echo owned"}}, "it holds a file outside it, '../../.bashrc'"},
      {{{"game.inf", "name=x\n"}, {"a/../../b", "x"}}, "it holds a file outside it, 'a/../../b'"},
      {{{"game.inf", "name=x\n"}, {"/etc/passwd", "x"}}, "it holds a file outside it, '/etc/passwd'"},
      {{{"game.inf", "name=x\n"}, {"images/home", "/home", true}}, "it holds a symbolic link, 'images/home'"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Open(c.entries));
    EXPECT_EQ(error_, c.reason);
  }
  test::TempDir other;
  std::string error;
  EXPECT_FALSE(host::GameArchive::Open(other.Write("damaged.zip", "PK\x03\x04 not really an archive"), error));
  EXPECT_FALSE(error.empty());
}

// A file that inflates past the size it states, or far past what its
// archive could honestly hold, is never inflated into memory.
TEST_F(GameArchiveTest, BombsAreRefused) {
  ASSERT_TRUE(Open({{"game.inf", "name=x\n"}, {"zeros.rmp", std::string(80 << 20, '\0')}}));
  const auto bomb = host::GameArchive::Open(path_, error_);
  EXPECT_EQ(Read(*bomb, "zeros.rmp", 256u << 20), "errno " + std::to_string(EFBIG));
  EXPECT_EQ(Read(*bomb, "game.inf", 3), "errno " + std::to_string(EFBIG));  // the caller's own limit

  ASSERT_TRUE(test::WriteZip(path_, {{"game.inf", std::string(4096, 'x')}}));
  test::UnderstateSizes(path_, 16);
  const auto lying = host::GameArchive::Open(path_, error_);  // refused now, or when read
  EXPECT_TRUE(!lying || Read(*lying, "game.inf") != std::string(4096, 'x'));
}

// The list of games reads game.inf alone, and finds the one that playing
// the archive finds, or none where playing finds none or refuses the archive.
TEST_F(GameArchiveTest, GameInfAloneIsTheOnePlayingFinds) {
  using test::Compression;
  const std::vector<std::vector<ZipEntry>> archives = {
      {{"Quest/", ""}, {"Quest/game.inf", "name=Quest\n"}, {"Quest/Images/Hero.png", "hero"}},
      {{"game.inf", "name=Flat\n"}, {"scripts\\main.js", "function game() {}"}},
      {{"scripts/main.js", ""}, {"GAME.INF", "name=Capitals at the root\n"}},
      {{"Q/Game.inf", "name=second by name\n"}, {"Q/GAME.INF", "name=first by name\n"}},
      {{"Q/GAME.INF", "name=differs in case\n"}, {"Q/game.inf", "name=the very name\n"}},
      {{"a/game.inf", "name=A\n"}, {"b/main.js", ""}},  // two top-level directories: no game at the root
      {{"a/game.inf", "name=A\n"}, {"game.inf", "name=Root\n"}},
      {{"Quest/game.inf", "name=Stored\n", false, Compression::kStore}},
      {{"Quest/game.inf", "name=Bzip2\n" + std::string(300, 'x'), false, Compression::kBzip2}},
      {{"game.inf", "name=x\n"}, {"../../.bashrc", "echo owned"}},
      {{"game.inf", "name=x\n"}, {"images/home", "/home", true}},
      {{"readme.txt", "no game here"}},
  };
  for (const auto& entries : archives) {
    SCOPED_TRACE(entries.front().name + " " + entries.back().name);
    const auto game = Open(entries);
    const std::string played = game ? Read(*game, "game.inf") : "refused";
    const host::FileDescriptor alone = host::GameArchive::OpenGameInf(path_, 1 << 20);
    std::vector<uint8_t> data;
    if (!alone) {
      EXPECT_TRUE(played == "refused" || played == "errno " + std::to_string(ENOENT)) << played;
    } else {
      ASSERT_TRUE(host::ReadRegularFile(alone, data, 1 << 20));
      EXPECT_EQ(std::string(data.begin(), data.end()), played);
    }
  }
}

// Damage the index does not show: the data's checksum, a size stated
// smaller than the data inflates to, a directory cut short.
TEST_F(GameArchiveTest, GameInfAloneIsCheckedAsItIsRead) {
  ASSERT_TRUE(test::WriteZip(path_, {{"game.inf", std::string(4096, 'x')}}));
  test::UnderstateSizes(path_, 16);
  EXPECT_FALSE(host::GameArchive::OpenGameInf(path_, 1 << 20));
  EXPECT_FALSE(host::GameArchive::OpenGameInf(path_, 3));  // larger than the caller takes

  ASSERT_TRUE(test::WriteZip(path_, {{"game.inf", "name=Quest\n", false, test::Compression::kStore}}));
  std::string bytes = test::ReadFile(path_);
  bytes[bytes.find("Quest")] = 'G';
  dir_.Write("quest.zip", bytes);
  EXPECT_FALSE(host::GameArchive::OpenGameInf(path_, 1 << 20));
  dir_.Write("quest.zip", bytes.substr(0, bytes.size() - 30));
  EXPECT_FALSE(host::GameArchive::OpenGameInf(path_, 1 << 20));
}

}  // namespace
}  // namespace talvon
