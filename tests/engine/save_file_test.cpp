#include "engine/SaveFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

class SaveFileTest : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = host::GetCurrentDirectory();
    host::SetCurrentDirectory(dir_.Path());
  }
  void TearDown() override { host::SetCurrentDirectory(old_cwd_); }

  test::TempDir dir_;
  std::string old_cwd_;
  host::GameFiles files_;
  host::Clock clock_;
};

// Any name an old game could give that stays inside save/, with '\' read
// as '/' and "." and ".." applied; nothing that leads out.
TEST(SaveFileNames, NamesInsideTheSaveDirectoryAreSafe) {
  const struct {
    std::string name;
    std::string path;  // empty: not safe
  } cases[] = {
      {"save.dat", "save.dat"},
      {"slot 1", "slot 1"},
      {"..hidden", "..hidden"},
      {std::string(255, 'x'), std::string(255, 'x')},
      {"slots/1.sav", "slots/1.sav"},
      {"a\\b.sav", "a/b.sav"},
      {"slots/../1.sav", "1.sav"},
      {"./slots//2.sav/", "slots/2.sav"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {"slots/..", ""},
      {"../x", ""},
      {"slots/../../x", ""},
      {"..\\x", ""},
      {"/etc/passwd", ""},
      {"\\x", ""},
      {std::string(256, 'x'), ""},
      {"slots/" + std::string(256, 'x'), ""},
      {std::string(2048, 'a') + "/" + std::string(2047, 'b'), ""},  // 4096 bytes
      {std::string("a\0/../b", 7), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::SavePath(c.name), c.path) << c.name;
    EXPECT_EQ(SaveFile::IsSafeName(c.name), !c.path.empty()) << c.name;
  }
}

TEST_F(SaveFileTest, OpeningMakesTheDirectoryAndReadsWhatIsThere) {
  const std::unique_ptr<SaveFile> fresh = SaveFile::Open(files_, clock_, "new");
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(host::IsDirectory("save"));
  EXPECT_TRUE(fresh->GetConfig().Sections().empty());
  ASSERT_TRUE(fresh->Write());
  EXPECT_EQ(test::ReadFile("save/new"), "");

  dir_.Write("save/old", "level=3\n");
  int level = 0;
  SaveFile::Open(files_, clock_, "old")->GetConfig().ReadInt("", "level", level, 0);
  EXPECT_EQ(level, 3);
}

TEST_F(SaveFileTest, NamesAndTheDirectoryAreFoundIgnoringCase) {
  dir_.Write("Save/Slot.DAT", "level=3\n");
  const std::unique_ptr<SaveFile> file = SaveFile::Open(files_, clock_, "slot.dat");
  int level = 0;
  file->GetConfig().ReadInt("", "level", level, 0);
  EXPECT_EQ(level, 3);
  file->GetConfig().WriteInt("", "level", 4);
  ASSERT_TRUE(file->Write());
  EXPECT_EQ(test::ReadFile("Save/Slot.DAT"), "level=4\n\n");
  EXPECT_FALSE(std::filesystem::exists("save"));  // no second directory beside Save
}

// A name with folders is read where they are, in any case, and the folders
// are made only when it is written; a regular file on the way leaves the
// save new and unwritable, as it always was.
TEST_F(SaveFileTest, NamesWithFoldersAreFilesInFolders) {
  const std::unique_ptr<SaveFile> fresh = SaveFile::Open(files_, clock_, "Slots\\1.sav");
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(std::filesystem::is_empty("save"));
  fresh->GetConfig().WriteInt("", "level", 2);
  ASSERT_TRUE(fresh->Write());
  EXPECT_EQ(test::ReadFile("save/Slots/1.sav"), "level=2\n\n");
  int level = 0;
  SaveFile::Open(files_, clock_, "slots/new/../1.SAV")->GetConfig().ReadInt("", "level", level, 0);
  EXPECT_EQ(level, 2);
  const std::unique_ptr<SaveFile> blocked = SaveFile::Open(files_, clock_, "slots/1.sav/2.sav");
  ASSERT_TRUE(blocked);
  EXPECT_TRUE(blocked->GetConfig().Sections().empty());
  EXPECT_FALSE(blocked->Write());
}

// A link in the save directory is neither read nor replaced, and a linked
// save directory is not used at all: the game can't open the file.
TEST_F(SaveFileTest, LinksAreNeitherReadNorReplaced) {
  dir_.Write("home/.bashrc", "level=3\n");
  std::filesystem::create_directories("save");
  std::filesystem::create_symlink(dir_ / "home/.bashrc", "save/slot");
  EXPECT_FALSE(SaveFile::Open(files_, clock_, "slot"));
  EXPECT_FALSE(SaveFile::Open(files_, clock_, "SLOT"));
  std::filesystem::remove_all("save");
  std::filesystem::create_symlink(dir_ / "home", "save");
  EXPECT_FALSE(SaveFile::Open(files_, clock_, ".bashrc"));
  EXPECT_FALSE(SaveFile::Open(files_, clock_, "new"));
  std::filesystem::remove("save");
  std::filesystem::create_directories("save");
  std::filesystem::create_symlink(dir_ / "home", "save/home");
  EXPECT_FALSE(SaveFile::Open(files_, clock_, "home/.bashrc"));
  EXPECT_FALSE(SaveFile::Open(files_, clock_, "HOME/new"));
  EXPECT_EQ(test::ReadFile(dir_ / "home/.bashrc"), "level=3\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "home"), {}), 1);
}

// A save too large to read is not taken for an empty one, which the next
// write would put in its place: the game can't open it, and it stays.
TEST_F(SaveFileTest, ASaveTooLargeToReadIsNotOpenedNorReplaced) {
  const std::string path = dir_.Write("save/big", "level=3\n");
  const off_t size = (off_t{2} << 30) + 1;
  ASSERT_EQ(truncate(path.c_str(), size), 0);  // sparse: no disk taken
  EXPECT_FALSE(SaveFile::Open(files_, clock_, "big"));
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(size));
}

// The names in the save directory, sorted.
std::vector<std::string> SaveDirectory() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("save")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The temporary file has a name of its own: no save of the game is ever
// replaced or removed by writing another.
TEST_F(SaveFileTest, WritingLeavesEveryOtherFileAlone) {
  dir_.Write("save/slot.tmp", "mine=1\n");
  dir_.Write("save/.slot", "mine=2\n");
  const std::unique_ptr<SaveFile> file = SaveFile::Open(files_, clock_, "slot");
  file->GetConfig().WriteInt("", "level", 4);
  ASSERT_TRUE(file->Write());
  EXPECT_EQ(test::ReadFile("save/slot"), "level=4\n\n");
  EXPECT_EQ(test::ReadFile("save/slot.tmp"), "mine=1\n");
  EXPECT_EQ(test::ReadFile("save/.slot"), "mine=2\n");
  EXPECT_EQ(SaveDirectory(), (std::vector<std::string>{".slot", "slot", "slot.tmp"}));
  EXPECT_EQ(std::filesystem::status("save/slot").permissions() & std::filesystem::perms::owner_read,
            std::filesystem::perms::owner_read);
}

// A full disk, made with a file-size limit in a child process: the write
// fails, the old save stays whole and no temporary file is left behind.
TEST_F(SaveFileTest, AWriteThatRunsOutOfSpaceKeepsTheOldFileWhole) {
  dir_.Write("save/slot", "level=3\n");
  const std::unique_ptr<SaveFile> file = SaveFile::Open(files_, clock_, "slot");
  std::string story = "level=3\n";  // 64 KiB in lines the reader reads whole
  for (int chapter = 0; chapter < 128; ++chapter) {
    const std::string key = "chapter" + std::to_string(chapter), text(500, 'x');
    file->GetConfig().WriteString("", key, text);
    story += key + "=" + text + "\n";
  }
  file->MarkChanged();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = file->Write();
    _exit(!written && file->IsChanged() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not report its failure";
  EXPECT_EQ(test::ReadFile("save/slot"), "level=3\n");
  EXPECT_EQ(SaveDirectory(), std::vector<std::string>{"slot"});

  ASSERT_TRUE(file->Write());  // with room again
  EXPECT_FALSE(file->IsChanged());
  EXPECT_EQ(test::ReadFile("save/slot"), story + "\n");
}

}  // namespace
}  // namespace talvon
