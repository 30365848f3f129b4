#include "engine/SaveFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/FileSystem.h"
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
};

TEST(SaveFileNames, OnlyPlainNamesAreSafe) {
  for (const char* name : {"save.dat", "slot 1", "..hidden", "a.b.c"}) EXPECT_TRUE(SaveFile::IsSafeName(name)) << name;
  for (const char* name : {"", ".", "..", "../x", "../../x", "a/b", "a\\b", "/etc/passwd", "\\x"})
    EXPECT_FALSE(SaveFile::IsSafeName(name)) << name;
}

TEST_F(SaveFileTest, OpeningMakesTheDirectoryAndReadsWhatIsThere) {
  SaveFile fresh("new");
  EXPECT_TRUE(host::IsDirectory("save"));
  EXPECT_TRUE(fresh.GetConfig().Sections().empty());
  ASSERT_TRUE(fresh.Write());
  EXPECT_EQ(test::ReadFile("save/new"), "");

  dir_.Write("save/old", "level=3\n");
  SaveFile old("old");
  int level = 0;
  old.GetConfig().ReadInt("", "level", level, 0);
  EXPECT_EQ(level, 3);
}

TEST_F(SaveFileTest, NamesAndTheDirectoryAreFoundIgnoringCase) {
  dir_.Write("Save/Slot.DAT", "level=3\n");
  SaveFile file("slot.dat");
  int level = 0;
  file.GetConfig().ReadInt("", "level", level, 0);
  EXPECT_EQ(level, 3);
  file.GetConfig().WriteInt("", "level", 4);
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(test::ReadFile("Save/Slot.DAT"), "level=4\n\n");
  EXPECT_FALSE(std::filesystem::exists("save"));  // no second directory beside Save
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileWhole) {
  dir_.Write("save/slot", "level=3\n");
  SaveFile file("slot");
  file.GetConfig().WriteInt("", "level", 4);
  std::filesystem::create_directory("save/slot.tmp");  // the temporary file can't be made
  EXPECT_FALSE(file.Write());
  EXPECT_EQ(test::ReadFile("save/slot"), "level=3\n");

  std::filesystem::remove("save/slot.tmp");
  EXPECT_TRUE(file.Write());
  EXPECT_EQ(test::ReadFile("save/slot"), "level=4\n\n");
  EXPECT_FALSE(std::filesystem::exists("save/slot.tmp"));
}

}  // namespace
}  // namespace talvon
