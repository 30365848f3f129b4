// Playing an animation on the screen: when frames appear, where, and what
// ends playback. The clock is the test's: every reading advances it by 1 ms,
// so the player's waits end without sleeping.
#include "platform/Platform.h"
#include "resources/FlicPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "support/Events.h"
#include "support/FlicWriter.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

constexpr int kVkA = 'A';
constexpr int kVkB = 'B';

// The clock, watching the screen: at every reading it notes a new flip with
// the time and the red of the screen's centre (the number of the picture),
// and it presses A once the time has reached key_at.
struct Stage {
  struct Shown {
    uint32_t time;
    int picture;
  };

  Stage(const RecordingDriver& driver, Input& input) : driver(driver), input(input) {}

  uint32_t Read() {
    const uint32_t time = now++;
    if (driver.CountNamed("FlipScreen") != flips) {
      flips = driver.CountNamed("FlipScreen");
      shown.push_back({time, driver.Pixel(driver.Width() / 2, driver.Height() / 2).red});
    }
    if (key_at && time >= key_at) {
      input.OnKeyDown(kVkA);
      input.OnKeyUp(kVkA);
      key_at = 0;
    }
    return time;
  }

  const RecordingDriver& driver;
  Input& input;
  uint32_t now = 1000;
  uint32_t key_at = 0;  // 0: no key
  size_t flips = 0;
  std::vector<Shown> shown;
};

class FlicPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    test::StartEvents(platform_.window);
    platform_.input.Init(settings_);
    ASSERT_TRUE(driver_.Load());
    platform_.clock.Replace([this] { return stage_.Read(); });
  }

  // An animation whose frame k is filled with pictures[k - 1]; palette
  // entry i is red i. The header counts frame_count frames (-1: all given).
  std::string Write(int width, int height, uint32_t delay, const std::vector<uint8_t>& pictures, int frame_count = -1) {
    test::FlicFixture f;
    f.width = static_cast<uint16_t>(width);
    f.height = static_cast<uint16_t>(height);
    f.speed = delay;
    f.frame_count = frame_count;
    std::vector<test::FlicColor> reds(256);
    for (int i = 0; i < 256; ++i) reds[i] = {static_cast<uint8_t>(i), 0, 0};
    for (uint8_t picture : pictures) {
      const std::vector<uint8_t> fill(static_cast<size_t>(width) * height, picture);
      f.frames.push_back({{15, test::FlicByteRun(fill, width, height)}});
    }
    f.frames[0].insert(f.frames[0].begin(), test::FlicChunk{4, test::FlicPalette(reds)});
    const std::vector<uint8_t> bytes = test::EncodeFlic(f);
    return dir_.Write("anim/" + std::to_string(++files_) + ".flc", std::string(bytes.begin(), bytes.end()));
  }

  std::vector<int> PicturesShown() const {
    std::vector<int> pictures;
    for (const auto& s : stage_.shown) pictures.push_back(s.picture);
    return pictures;
  }

  test::TempDir dir_;
  EngineSettings settings_;
  Platform platform_;
  RecordingScreen driver_{platform_};
  Stage stage_{driver_, platform_.input};
  int files_ = 0;
};

TEST_F(FlicPlayerTest, ShowsFrameTwoFirstRedrawsOnlyChangesAndEndsAfterTheFrameAKeyFallsIn) {
  // Four frames and the ring frame; the third repeats the second.
  const std::string path = Write(320, 200, 100, {1, 2, 2, 3, 1}, 4);
  stage_.key_at = 1350;  // while the ring frame is on screen
  ASSERT_TRUE(PlayFlic(platform_, path));
  EXPECT_EQ(PicturesShown(), (std::vector<int>{2, 3, 1}));
  ASSERT_EQ(stage_.shown.size(), 3u);
  // Frame k is due at 1000 + (k - 1) x 100 and stays until the next is due.
  EXPECT_NEAR(stage_.shown[0].time, 1000, 5);
  EXPECT_NEAR(stage_.shown[1].time, 1200, 5);
  EXPECT_NEAR(stage_.shown[2].time, 1300, 5);
  EXPECT_NEAR(stage_.now, 1400, 5);
  EXPECT_FALSE(platform_.input.AreKeysLeft());  // the key was taken
  const std::vector<DriverCall> blits = driver_.CallsNamed("DirectBlit");
  ASSERT_EQ(blits.size(), 3u);
  for (const auto& blit : blits) EXPECT_EQ(blit.args, (std::vector<long long>{0, 20, 320, 200, kBlitOpaque}));
  EXPECT_EQ(driver_.CountNamed("ApplyColorMask"), 3u);  // each picture on a cleared screen
  EXPECT_EQ(driver_.Pixel(5, 10), (RGBA{0, 0, 0, 255}));
  EXPECT_EQ(driver_.Pixel(5, 30), (RGBA{1, 0, 0, 255}));
}

TEST_F(FlicPlayerTest, WithNoDelayTenFramesAreSkippedAndTheEleventhShown) {
  std::vector<uint8_t> pictures;
  for (int k = 1; k <= 35; ++k) pictures.push_back(static_cast<uint8_t>(k));
  // The header promises more frames than the file holds: playback ends where the file does.
  ASSERT_TRUE(PlayFlic(platform_, Write(8, 8, 0, pictures, 40)));
  EXPECT_EQ(PicturesShown(), (std::vector<int>{11, 22, 33}));
}

TEST_F(FlicPlayerTest, KeysQueuedBeforeEndItAtOnceAndOnlyOneIsTaken) {
  platform_.input.OnKeyDown(kVkA);
  platform_.input.OnKeyDown(kVkB);
  ASSERT_TRUE(PlayFlic(platform_, Write(8, 8, 100, {1, 2, 1}, 2)));
  EXPECT_EQ(driver_.CountNamed("FlipScreen"), 0u);
  ASSERT_TRUE(platform_.input.AreKeysLeft());
  EXPECT_EQ(VirtualKeyOf(platform_.input.GetKey()), kVkB);
}

TEST_F(FlicPlayerTest, IsCentredTruncatingTowardZero) {
  const struct {
    int width, height, x, y;
  } cases[] = {{10, 10, 155, 115}, {321, 241, 0, 0}, {330, 250, -5, -5}, {1, 240, 159, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    driver_.Clear();
    stage_.flips = 0;
    stage_.key_at = stage_.now + 50;
    ASSERT_TRUE(PlayFlic(platform_, Write(c.width, c.height, 100, {1, 2, 1}, 2)));
    const std::vector<DriverCall> blits = driver_.CallsNamed("DirectBlit");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].args, (std::vector<long long>{c.x, c.y, c.width, c.height, kBlitOpaque}));
  }
}

TEST_F(FlicPlayerTest, AFileThatIsNoAnimationIsNotPlayed) {
  EXPECT_FALSE(PlayFlic(platform_, dir_ / "anim/missing.flc"));
  test::FlicFixture deep;
  deep.depth = 16;
  deep.frames = {{{16, std::vector<uint8_t>(24, 1)}}};
  const std::vector<uint8_t> bytes = test::EncodeFlic(deep);
  EXPECT_FALSE(PlayFlic(platform_, dir_.Write("anim/deep.flc", std::string(bytes.begin(), bytes.end()))));
  EXPECT_EQ(driver_.Trace(), "");
}

}  // namespace
}  // namespace talvon
