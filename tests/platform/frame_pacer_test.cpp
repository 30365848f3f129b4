// The frame pacer in the two shapes of loop that use it: the map engine's
// (check a frame, draw it, wait for its time) and FlipScreen's (present the
// frame composed, then wait for the next one's time). The clock is the
// test's: every reading moves it on a millisecond, so waits end without
// sleeping.
#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Clock.h"

namespace talvon {
namespace {

class FramePacerTest : public testing::Test {
 protected:
  void SetUp() override {
    clock_.Replace([this] { return now++; });
  }

  // Runs `count` frames as the map engine does, each taking `work` ms after
  // its check whether it is drawn or not; 'P' for a frame drawn, '-' for one
  // dropped. `checks` gets the time of each check.
  std::string DrawnFrames(FramePacer& pacer, int count, uint32_t work, std::vector<uint32_t>* checks = nullptr) {
    std::string shown;
    for (int i = 0; i < count; ++i) {
      const uint32_t at = clock_.GetTime();
      if (checks) checks->push_back(at);
      const bool drawn = pacer.Presents(pacer.CheckFrame(at, kCatchUpEveryFrame));
      now += work;
      shown += drawn ? 'P' : '-';
      if (drawn) pacer.WaitForFrame(at);
      pacer.NextFrame();
    }
    return shown;
  }

  // Runs `count` frames as a script does with FlipScreen, composing each in
  // `work` ms; 'P' for a frame presented, '-' for one dropped. `returns`
  // gets the time each flip returned at.
  std::string FlippedFrames(FramePacer& pacer, int count, uint32_t work, std::vector<uint32_t>* returns = nullptr) {
    std::string shown;
    bool on_time = true;
    for (int i = 0; i < count; ++i) {
      now += work;
      const int before = presented;
      on_time = pacer.PresentAndWait(on_time, kCatchUpEveryFrame, [this] { ++presented; });
      shown += presented > before ? 'P' : '-';
      if (returns) returns->push_back(now);
    }
    return shown;
  }

  static std::vector<uint32_t> Gaps(const std::vector<uint32_t>& times) {
    std::vector<uint32_t> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }

  host::Clock clock_;
  uint32_t now = 0;
  int presented = 0;
};

// Quick loops: frames come 1000 / rate ms apart from the start, without
// drift, also where clock x rate or the clock itself wraps.
TEST_F(FramePacerTest, FramesFallDueOnTheMillisecondAcrossTheWraps) {
  const struct {
    int32_t rate;
    uint32_t start;
    std::vector<uint32_t> gaps;
  } cases[] = {
      {60, 70000, {17, 17, 16, 17, 17, 16}},
      {60, 71582780, {17, 17, 16, 17, 17, 16}},  // clock x 60 wraps at 71582789
      {50, 0xFFFFFFF0u, {20, 20, 20, 20, 20, 20}},
      {1, 70000, {1000, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " a second from " << c.start);
    FramePacer map(clock_);
    now = c.start;
    map.Start(c.rate);
    std::vector<uint32_t> checks;
    const int frames = static_cast<int>(c.gaps.size()) + 1;
    EXPECT_EQ(DrawnFrames(map, frames, 0, &checks), std::string(frames, 'P'));
    EXPECT_EQ(Gaps(checks), c.gaps);

    FramePacer script(clock_);
    now = c.start;
    script.Start(c.rate);
    std::vector<uint32_t> returns{now};
    EXPECT_EQ(FlippedFrames(script, frames - 1, 0, &returns), std::string(frames - 1, 'P'));
    EXPECT_EQ(Gaps(returns), c.gaps);
    EXPECT_EQ(script.Rate(), c.rate);
  }
}

// A frame is late once the clock reaches its time; a late loop drops at most
// ten frames in a row and draws the eleventh. The map engine checks a frame
// before drawing it, so it draws one that is less than a frame behind; a
// script's next frame is late as soon as it composed this one for too long.
TEST_F(FramePacerTest, ALateLoopDropsAtMostTenFramesInARow) {
  const struct {
    const char* what;
    int32_t rate;
    uint32_t work;  // ms a frame takes
    const char* drawn;
    const char* flipped;
  } cases[] = {
      {"quick", 50, 5, "PPPPPPPPPPPP", "PPPPPPPPPPPP"},
      {"always late", 50, 100, "P----------P----------P", "P----------P----------P"},
      // Each frame falls 4 ms further behind: the map engine's sixth is a
      // whole frame late.
      {"slower than the rate", 50, 22, "PPPPP----------P----------P----", "P----------P----------P--------"},
      {"no pacing", 0, 100, "", "PPPPPPPPPPPP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    now = 70000;
    FramePacer map(clock_);
    map.Start(c.rate);
    if (c.rate > 0) {
      EXPECT_EQ(DrawnFrames(map, static_cast<int>(std::string(c.drawn).size()), c.work), c.drawn);
    }
    now = 70000;
    FramePacer script(clock_);
    script.Start(c.rate);
    EXPECT_EQ(FlippedFrames(script, static_cast<int>(std::string(c.flipped).size()), c.work), c.flipped);
  }
}

// A loop held more than catch_up frames past the frame before the one due
// starts its schedule again from now: the map engine's next frame has a
// whole frame from now, FlipScreen's is due at once. Held exactly that long,
// or with no limit, it stays late and catches up.
TEST_F(FramePacerTest, ALoopHeldLongerThanTheGameCatchesUpStartsItsScheduleAgain) {
  const struct {
    int32_t catch_up;
    uint32_t held;  // ms after the frame before the one due (20 ms a frame)
    bool on_time;
    uint32_t map_due_in;  // ms from the check to the frame due after it, 0 when late
  } cases[] = {
      {kCatchUpEveryFrame, 19, true, 1},
      {kCatchUpEveryFrame, 20, false, 0},
      {kCatchUpEveryFrame, 100000, false, 0},
      {0, 19, true, 1},  // on time: nothing to catch up
      {0, 20, true, 20},
      {6, 120, false, 0},
      {6, 121, true, 20},
      {10, 200, false, 0},
      {10, 201, true, 20},
      // Held past half the wrap of clock x rate (about 12 hours at 50), a
      // loop is still late, not half a day early.
      {kCatchUpEveryFrame, 43000000, false, 0},
      {10, 43000000, true, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "catch_up " << c.catch_up << ", held " << c.held);
    constexpr uint32_t kStart = 70000;  // the frame before the one due
    now = kStart;
    FramePacer map(clock_);
    map.Start(50);
    const uint32_t at = kStart + c.held;
    EXPECT_EQ(map.CheckFrame(at, c.catch_up), c.on_time);
    uint32_t due_in = 0;
    while (map.IsAhead(at + due_in)) ++due_in;
    EXPECT_EQ(due_in, c.map_due_in);

    // A script flips the frame before at kStart and the one due when held.
    now = kStart;
    FramePacer script(clock_);
    script.Start(50);
    now = at;
    EXPECT_EQ(script.PresentAndWait(true, c.catch_up, [this] { ++presented; }), c.on_time);
    const bool restarted = c.map_due_in == 20;
    // On time it waited for the frame; started again or late, it went on.
    EXPECT_EQ(now, c.on_time && !restarted ? at + 2 : at + 1);
    if (!restarted) continue;
    EXPECT_TRUE(script.PresentAndWait(true, c.catch_up, [this] { ++presented; }));
    EXPECT_EQ(now, at + 21);  // it waited for a frame after the one it started again with
  }
}

}  // namespace
}  // namespace talvon
