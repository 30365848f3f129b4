#include "engine/OpenSaveFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

class OpenSaveFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = host::GetCurrentDirectory();
    host::SetCurrentDirectory(dir_.Path());
    clock_.Replace([this] { return now; });
  }
  void TearDown() override { host::SetCurrentDirectory(old_cwd_); }

  static void Set(SaveFile* file, int value) {
    file->GetConfig().WriteInt("", "v", value);
    file->MarkChanged();
  }
  static int Get(SaveFile* file) {
    int value = 0;
    file->GetConfig().ReadInt("", "v", value, -1);
    return value;
  }

  test::TempDir dir_;
  std::string old_cwd_;
  uint32_t now = 5000;  // what the clock reads
  host::Clock clock_;
  host::GameFiles game_files_;
  OpenSaveFiles files_{game_files_, clock_};
};

// save(1); save(2); load() in a game: every object of a name sees one file.
TEST_F(OpenSaveFilesTest, ObjectsOfOneNameShareOneFile) {
  SaveFile* first = files_.Open("s");
  Set(first, 1);
  SaveFile* second = files_.Open("S");  // one file where case is ignored
  EXPECT_EQ(second, first);
  EXPECT_EQ(files_.Open("slots\\..\\s"), first);  // and where '..' is applied
  files_.Close(first);
  Set(second, 2);
  SaveFile* reader = files_.Open("s");
  EXPECT_EQ(Get(reader), 2);
  EXPECT_NE(files_.Open("other"), first);
  EXPECT_EQ(files_.Open("../escape"), nullptr);

  // Released in any order, the file is written once its last holder goes.
  files_.Close(second);
  files_.Close(reader);
  EXPECT_FALSE(std::filesystem::exists("save/s"));
  files_.Close(first);
  EXPECT_EQ(test::ReadFile("save/s"), "v=2\n\n");
  EXPECT_EQ(Get(files_.Open("s")), 2);  // opened afresh from the disk
}

TEST_F(OpenSaveFilesTest, AFileThatOnlyReadIsNeverRewritten) {
  dir_.Write("save/s", "v=1\n");
  SaveFile* reader = files_.Open("s");
  EXPECT_EQ(Get(reader), 1);
  dir_.Write("save/s", "v=7\n");  // written meanwhile by someone else
  now += 5000;
  files_.WriteDue();
  files_.WriteChanged();
  files_.Close(reader);
  EXPECT_EQ(test::ReadFile("save/s"), "v=7\n");
}

// A change reaches the disk once the oldest unwritten change is a second
// old, however often the game goes on changing the file.
TEST_F(OpenSaveFilesTest, ChangesAreWrittenASecondAfterTheFirstUnwrittenOne) {
  SaveFile* file = files_.Open("s");
  Set(file, 1);
  for (int step = 1; step <= 9; ++step) {
    now += 100;
    Set(file, step);
    files_.WriteDue();
  }
  EXPECT_FALSE(std::filesystem::exists("save/s"));  // 900 ms
  now += 100;
  files_.WriteDue();
  EXPECT_EQ(test::ReadFile("save/s"), "v=9\n\n");
  EXPECT_FALSE(file->IsChanged());

  now += 5000;
  dir_.Write("save/s", "v=0\n");
  files_.WriteDue();  // nothing new: not rewritten
  EXPECT_EQ(test::ReadFile("save/s"), "v=0\n");

  Set(file, 10);
  now += 999;
  files_.WriteDue();
  EXPECT_EQ(test::ReadFile("save/s"), "v=0\n");
  files_.WriteChanged();  // the game or the runtime ends
  EXPECT_EQ(test::ReadFile("save/s"), "v=10\n\n");
}

TEST_F(OpenSaveFilesTest, TheDelayIsMeasuredAcrossTheClocksWrap) {
  now = 0xFFFFFF00u;
  SaveFile* file = files_.Open("s");
  Set(file, 3);
  now += 999;  // wrapped past 0
  files_.WriteDue();
  EXPECT_FALSE(std::filesystem::exists("save/s"));
  now += 1;
  files_.WriteDue();
  EXPECT_EQ(test::ReadFile("save/s"), "v=3\n\n");
}

}  // namespace
}  // namespace talvon
