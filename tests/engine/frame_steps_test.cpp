// Two of the map engine's frame steps on their own: the colour mask moving
// between colours, and the frame hooks as their calls change the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ColorMask.h"
#include "engine/FrameHooks.h"
#include "support/RecordingDriver.h"

namespace talvon {
namespace {

constexpr RGBA kRed{255, 0, 0, 255};

TEST(ColorMask, ASecondLongChangeIsHalfwayAtStep31AndExactAtStep60) {
  ColorMask mask;
  mask.Set(kRed, 1000);
  std::vector<RGBA> steps;
  for (int i = 0; i < 61; ++i) {
    mask.Step();
    steps.push_back(mask.Current());
  }
  EXPECT_EQ(steps[0], (RGBA{0, 0, 0, 0}));  // the first frame shows the start colour
  EXPECT_EQ(steps[30], (RGBA{127, 0, 0, 127}));
  EXPECT_EQ(steps[58], (RGBA{246, 0, 0, 246}));
  EXPECT_EQ(steps[59], kRed);
  EXPECT_EQ(steps[60], kRed);
}

TEST(ColorMask, AChangeOfNoFramesLandsAtTheNextStep) {
  for (int milliseconds : {16, 0, -16, -17, -1000000, INT32_MIN}) {
    ColorMask mask;
    mask.Set(kRed, milliseconds);
    EXPECT_EQ(mask.Current(), (RGBA{0, 0, 0, 0})) << milliseconds;
    mask.Step();
    EXPECT_EQ(mask.Current(), kRed) << milliseconds;
  }
}

TEST(ColorMask, ANewChangeStartsFromTheColourReachedAndLongChangesDoNotOverflow) {
  ColorMask mask;
  mask.Set(kRed, 1000);
  for (int i = 0; i < 31; ++i) mask.Step();
  mask.Set(RGBA{0, 0, 255, 255}, 100);  // 6 frames from {127, 0, 0, 127}
  mask.Step();
  EXPECT_EQ(mask.Current(), (RGBA{127, 0, 0, 127}));
  mask.Step();
  EXPECT_EQ(mask.Current(), (RGBA{105, 0, 42, 147}));
  for (int i = 0; i < 4; ++i) mask.Step();
  EXPECT_EQ(mask.Current(), (RGBA{0, 0, 255, 255}));
  mask.Set(kRed, INT32_MAX);  // 128849018 frames: 255 x that does not fit 32 bits
  for (int i = 0; i < 2; ++i) mask.Step();
  EXPECT_EQ(mask.Current(), (RGBA{0, 0, 254, 254}));
}

class FrameHooksTest : public testing::Test {
 protected:
  // Runs one frame and returns the calls it made, space-separated.
  std::string Frame() {
    calls_.clear();
    hooks_.Run([this](const std::string& name) {
      calls_ += (calls_.empty() ? "" : " ") + name;
      if (name == "self") hooks_.Remove("self");
      if (name == "spawn") hooks_.Add(1, "spawned");
      if (name == "cut") hooks_.Remove("victim");
    });
    return calls_;
  }

  FrameHooks hooks_;
  std::string calls_;
};

TEST_F(FrameHooksTest, EachHookRunsEveryIntervalFrames) {
  hooks_.Add(3, "third");
  hooks_.Add(1, "each");
  hooks_.Add(0, "zero");
  hooks_.Add(-5, "negative");
  std::vector<std::string> frames;
  for (int i = 0; i < 6; ++i) frames.push_back(Frame());
  EXPECT_EQ(frames, (std::vector<std::string>{"each zero negative", "each zero negative", "third each zero negative",
                                              "each zero negative", "each zero negative", "third each zero negative"}));
}

TEST_F(FrameHooksTest, RemovingTakesTheFirstOfExactlyThatName) {
  hooks_.Add(1, "a");
  hooks_.Add(2, "a");
  hooks_.Add(1, "b");
  hooks_.Remove("A");
  hooks_.Remove("never added");
  EXPECT_EQ(hooks_.Count(), 3);
  hooks_.Remove("a");
  EXPECT_EQ(Frame(), "b");
  EXPECT_EQ(Frame(), "a b");  // the interval-2 hook kept its count
}

TEST_F(FrameHooksTest, HooksChangedByACallRunOnceEachAndNoneIsPassedOver) {
  hooks_.Add(1, "self");
  hooks_.Add(1, "next");
  hooks_.Add(1, "spawn");
  hooks_.Add(1, "cut");
  hooks_.Add(1, "victim");
  EXPECT_EQ(Frame(), "self next spawn cut");  // the removed one doesn't run; the added one waits
  EXPECT_EQ(Frame(), "next spawn cut spawned");
  EXPECT_EQ(Frame(), "next spawn cut spawned spawned");
}

}  // namespace
}  // namespace talvon
