/*
 * Drives the screen of a real Platform against a driver library that records its calls, and checks
 * both the screen's state and the exact calls that reached the driver. Each test starts in a fresh
 * runtime directory and loads the driver by file name. A RecordingDriver made after the load still
 * sees the earlier calls, so tests clear the trace before the step they measure.
 */
#include "platform/Screen.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "support/Events.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

// A runtime directory whose system/video holds the recording driver, made the
// working directory for the test.
class ScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "system/video");
    std::filesystem::create_symlink(RecordingDriver::Path(), dir_ / "system/video/recording.so");
    old_cwd_ = host::GetCurrentDirectory();
    host::SetCurrentDirectory(dir_.Path());
    test::StartEvents(platform_.window);
  }
  // The working directory is left before dir_ is destroyed with the fixture.
  void TearDown() override { host::SetCurrentDirectory(old_cwd_); }
  // The null window shows up as the leading 0 in the InitVideoDriver traces.
  VideoDriverLoad Load(const std::string& name) { return screen_.Load(nullptr, name, services_.Table()); }

  test::TempDir dir_;
  std::string old_cwd_;
  Platform platform_;
  Screen& screen_ = platform_.screen;
  // Must stay below platform_: members are initialised in declaration order, and this one takes
  // platform_.files.
  DriverServices services_{platform_.files, RecordingDriver::Path()};
};

TEST_F(ScreenTest, LoadsAt320x240AndUnloadsOnce) {
  ASSERT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);
  RecordingDriver driver;
  EXPECT_EQ(driver.Trace(), "InitVideoDriver(0, 320, 240)");
  EXPECT_EQ(screen_.Width(), 320);
  EXPECT_EQ(screen_.Height(), 240);
  EXPECT_NE(screen_.Video().BlitImage, nullptr);
  driver.Clear();
  EXPECT_TRUE(screen_.Unload());
  // Unloading with nothing loaded still succeeds, but the driver must not be closed a second time.
  EXPECT_TRUE(screen_.Unload());
  EXPECT_EQ(driver.Trace(), "CloseVideoDriver()");
  EXPECT_EQ(screen_.Video().BlitImage, nullptr);
}

TEST_F(ScreenTest, LoadFailsCleanly) {
  EXPECT_EQ(Load("missing.so"), VideoDriverLoad::kFailed);
  dir_.Write("system/video/garbage.so", "not a library");
  EXPECT_EQ(Load("garbage.so"), VideoDriverLoad::kFailed);
  EXPECT_EQ(Load(""), VideoDriverLoad::kFailed);
  {
    RecordingDriver driver;
    // Only one init is made to fail, so the load at the end of the test can succeed with the same
    // library.
    driver.FailNextInits(1);
    EXPECT_EQ(Load("recording.so"), VideoDriverLoad::kFailed);
  }
  EXPECT_FALSE(screen_.IsLoaded());
  EXPECT_EQ(screen_.Video().FlipScreen, nullptr);
  EXPECT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);  // nothing was left half-started
}

// A library with the sixteen entry points of another version, or from
// before drivers had one, is refused as such, and nothing of it stays.
TEST_F(ScreenTest, RefusesADriverOfAnotherVersion) {
  for (const std::string name : {"other_version.so", "unversioned.so"}) {
    std::filesystem::create_symlink(TALVON_TEST_DRIVERS "/" + name, dir_ / ("system/video/" + name));
    EXPECT_EQ(Load(name), VideoDriverLoad::kOtherVersion) << name;
    EXPECT_FALSE(screen_.IsLoaded());
    EXPECT_EQ(screen_.Video().FlipScreen, nullptr);
  }
  EXPECT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);
}

TEST_F(ScreenTest, SwitchResolutionReopensOnlyForANewSize) {
  ASSERT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);
  RecordingDriver driver;
  driver.Clear();
  // Asking for the current size must not reach the driver at all.
  screen_.SwitchResolution(320, 240);
  EXPECT_EQ(driver.Trace(), "");
  screen_.SwitchResolution(640, 480);
  EXPECT_EQ(driver.Trace(), "CloseVideoDriver() InitVideoDriver(0, 640, 480)");
  EXPECT_EQ(screen_.Width(), 640);
}

TEST_F(ScreenTest, FailedSwitchIsFatal) {
  ASSERT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);
  RecordingDriver driver;
  driver.FailNextInits(1);
  // The switch runs in a child process, which must exit with status 1 and print the message to
  // stderr.
  EXPECT_EXIT(screen_.SwitchResolution(800, 600), testing::ExitedWithCode(1), "Could not switch resolutions");
}

TEST_F(ScreenTest, EveryEighthFlipPumpsMessages) {
  ASSERT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);
  // Flips 1, 9 and 17 pump before presenting; an event pushed after each pump
  // stays queued until the next one.
  int pumped_at[17] = {};
  for (int flip = 1; flip <= 17; ++flip) {
    test::PushMouseMotion(flip, 0);
    const int before = test::PendingEvents();
    screen_.Flip();
    // An event was just pushed, so the queue is never empty here and a smaller count means this
    // flip pumped.
    pumped_at[flip - 1] = test::PendingEvents() < before;
  }
  for (int flip = 1; flip <= 17; ++flip)
    EXPECT_EQ(pumped_at[flip - 1], flip == 1 || flip == 9 || flip == 17) << "flip " << flip;
  RecordingDriver driver;
  EXPECT_EQ(driver.CountNamed("FlipScreen"), 17u);
}

TEST_F(ScreenTest, FadesStepTheMaskAndFreeTheGrab) {
  ASSERT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);
  RecordingDriver driver;
  // Every read is 100 ms later: a 500 ms fade sees elapsed 200 and 400.
  uint32_t now = 0;
  platform_.clock.Replace([&now] { return now += 100; });
  const struct {
    bool out;
    std::vector<long long> alphas;
  } cases[] = {{true, {102, 204}}, {false, {153, 51}}};
  // Alpha follows elapsed time: fading out, 255 * 200 / 500 = 102 and 255 * 400 / 500 = 204;
  // fading in takes these from 255, giving 153 and 51.
  for (const auto& c : cases) {
    driver.Clear();
    if (c.out) {
      screen_.FadeOut(500);
    } else {
      screen_.FadeIn(500);
    }
    std::vector<long long> alphas;
    for (const DriverCall& call : driver.CallsNamed("ApplyColorMask")) alphas.push_back(call.args[3]);
    EXPECT_EQ(alphas, c.alphas);
    EXPECT_EQ(driver.CountNamed("GrabImage"), 1u);
    EXPECT_EQ(driver.CountNamed("DestroyImage"), 1u);
    EXPECT_EQ(driver.LiveImages(), 0);
  }
  driver.Clear();
  // A fade of no length applies no mask, yet still grabs the screen and must free that grab. It is
  // the third grab here, after one for each fade above.
  screen_.FadeOut(0);
  EXPECT_EQ(driver.Trace(), "GrabImage(0, 0, 320, 240, 3) DestroyImage(3)");
}

TEST_F(ScreenTest, ClearScreenPaintsOpaqueBlack) {
  ASSERT_EQ(Load("recording.so"), VideoDriverLoad::kLoaded);
  RecordingDriver driver;
  driver.Clear();
  screen_.Clear();
  // Clearing is a black mask at full alpha, not a separate driver call.
  EXPECT_EQ(driver.Trace(), "ApplyColorMask(0, 0, 0, 255)");
}

}  // namespace
}  // namespace talvon
