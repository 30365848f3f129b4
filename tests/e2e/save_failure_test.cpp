// Saves survive the runtime's death and a full disk: killed at any moment,
// the save is the old one or the new one, whole; on a full disk the old save
// stays and the failure is told.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "support/RuntimeTree.h"
#include "support/SavingGame.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

TEST(SaveFailure, AKilledRuntimeLeavesTheSaveWhole) {
  test::RuntimeTree tree;
  const std::string game = tree.WriteGame("g", test::SavingGameScript());
  std::mt19937 random(17);
  int written = 0;
  for (int kill = 0; kill < 8; ++kill) {
    test::RunOptions options;
    options.args = {"-game", "g"};
    // The first write is a second after the first change; some kills land
    // before it, most after one or two.
    options.kill_after_ms = std::uniform_int_distribution<int>(700, 2200)(random);
    const test::RunResult result = tree.Run(options);
    EXPECT_EQ(result.exit_code, -1) << result.output;
    const std::string save = test::ReadFile(game + "/save/" + test::kSavingGameFile);
    std::string problem;
    EXPECT_TRUE(test::IsWholeSave(save, problem))
        << "kill " << kill << " at " << options.kill_after_ms << " ms: " << problem;
    written += !save.empty();
  }
  EXPECT_GT(written, 0);  // the kills came late enough for saves to be written
}

// A disk of 256 KiB, nearly full once the first save is on it.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    save_ = tree_.WriteGame("g", script_) + "/save";
    std::filesystem::create_directories(save_);
    if (mount("tmpfs", save_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "can't mount a small tmpfs here (" << std::strerror(errno) << ")";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(save_.c_str());
  }
  // Fills the disk but for `left` bytes.
  void Fill(size_t left) {
    const size_t size = 256 * 1024 - left - std::filesystem::file_size(save_ + "/slot") - 4096;
    tree_.Write("games/g/save/filler", std::string(size, 'x'));
  }
  const std::string script_ =
      "function game() {\n"
      "  var f = OpenFile('slot');\n"
      "  var pass = f.read('pass', 0) + 1;\n"
      "  f.write('pass', pass);\n"
      "  for (var i = 0; i < pass * 1000; ++i) f.write('k' + i, 'value of pass ' + pass);\n"
      "  f = null;\n"
      "  Exit();\n"
      "}\n";
  test::RuntimeTree tree_;
  std::string save_;
  bool mounted_ = false;
};

TEST_F(FullDisk, TheOldSaveStaysAndTheFailureIsTold) {
  test::RunOptions options;
  options.args = {"-game", "g"};
  ASSERT_EQ(tree_.Run(options).exit_code, 0);
  const std::string first = test::ReadFile(save_ + "/slot");
  ASSERT_EQ(first.compare(0, 7, "pass=1\n"), 0);
  Fill(8192);  // the second save needs about twice the first's 25 KB
  const test::RunResult result = tree_.Run(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("Could not write the save file '"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("slot': No space left on device"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(save_ + "/slot"), first);
  for (const auto& entry : std::filesystem::directory_iterator(save_)) {
    EXPECT_TRUE(entry.path().filename() == "slot" || entry.path().filename() == "filler") << entry.path();
  }
}

}  // namespace
}  // namespace talvon
