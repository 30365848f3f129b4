// Frame pacing: SetFrameRate, GetFrameRate, FlipScreen, and the drawing
// functions that draw only while the frame is on time. The clock is the
// test's: every reading advances it, so pacing waits end without sleeping.
#include <string>
#include <vector>

#include "ScriptTest.h"
#include "engine/EngineAdditions.h"
#include "platform/host/GameFiles.h"
#include "resources/WindowStyle.h"
#include "support/Events.h"
#include "support/RecordingDriver.h"
#include "support/WindowStyleWriter.h"

namespace talvon::test {
namespace {

class LibraryPacingTest : public DrawingScriptTest {
 protected:
  // Runs the frame's code once per frame and tells, frame by frame, whether
  // FlipScreen presented it ('P') or dropped it ('-').
  std::string Frames(int count, const std::string& frame = "FlipScreen()") {
    std::string shown;
    for (int i = 0; i < count; ++i) {
      const size_t before = video_.CountNamed("FlipScreen");
      Eval(frame);
      shown += video_.CountNamed("FlipScreen") > before ? 'P' : '-';
    }
    return shown;
  }
};

TEST_F(LibraryPacingTest, EachContextHasItsOwnFrameRateStartingAtZero) {
  ScriptContextPtr map_script = Load("", "map.js");
  EXPECT_EQ(Eval("GetFrameRate()"), "0");
  TestClock clock(platform_.clock, 1000, 1);
  EXPECT_EQ(Eval("String(SetFrameRate(30)) + ' ' + GetFrameRate()"), "undefined 30");
  EXPECT_EQ(EvalText(*map_script, "GetFrameRate()"), "0");
  EXPECT_EQ(EvalText(*map_script, "SetFrameRate(-5); GetFrameRate()"), "0");  // a negative rate is no pacing
  EXPECT_EQ(Eval("GetFrameRate()"), "30");
}

TEST_F(LibraryPacingTest, WithoutARateEveryFlipPresents) {
  TestClock clock(platform_.clock, 1000, 100);  // far too slow for any rate
  EXPECT_EQ(Frames(5), "PPPPP");
  Eval("SetFrameRate(50)");
  EXPECT_EQ(Frames(3), "P--");
  Eval("SetFrameRate(0)");
  EXPECT_EQ(Frames(12), "PPPPPPPPPPPP");
  Eval("SetFrameRate(-1)");
  EXPECT_EQ(Frames(3), "PPP");
}

TEST_F(LibraryPacingTest, FramesOfAQuickScriptFallDueOnTheMillisecond) {
  const struct {
    int rate;
    uint32_t start;         // the clock at SetFrameRate
    std::vector<int> gaps;  // between the returns of successive FlipScreen calls
  } cases[] = {
      {50, 70000, {20, 20, 20, 20, 20}},
      {60, 70000, {17, 17, 16, 17, 17, 16}},  // due at 1000/60 ms steps from SetFrameRate, no drift
      {1, 70000, {1000, 1000}},
      {60, 71582780, {17, 17, 16, 17, 17, 16}},  // clock x rate wraps at 71582789
      {50, 0xFFFFFFF0u, {20, 20, 20, 20, 20}},   // the clock itself wraps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    SCOPED_TRACE(c.rate);
    TestClock clock(platform_.clock, c.start, 1);
    Eval("SetFrameRate(" + std::to_string(c.rate) + "); var times = [GetTime()];");
    std::vector<int> gaps;
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      const int before = std::stoi(Eval("times[times.length - 1]"));
      gaps.push_back(std::stoi(Eval("FlipScreen(); times.push(GetTime()); times[times.length - 1]")) - before);
    }
    EXPECT_EQ(gaps, c.gaps);
    EXPECT_EQ(Eval("GetFrameRate()"), std::to_string(c.rate));
  }
}

TEST_F(LibraryPacingTest, ALateScriptDropsTenFlipsInARowAndPresentsTheEleventh) {
  TestClock clock(platform_.clock, 1000, 100);  // 100 ms a clock reading: always late at 50 frames a second
  Eval("SetFrameRate(50)");
  EXPECT_EQ(Frames(23, "DrawText(0, 0, 'A'); FlipScreen()"), "P----------P----------P");
  // Only the first frame, composed before the script fell behind, drew its text.
  EXPECT_EQ(video_.CountNamed("BlitImage"), 1u);

  // Once it keeps up again (it is about 90 frames behind), its frames draw and present.
  clock.step = 1;
  const std::string later = Frames(150, "DrawText(0, 0, 'A'); FlipScreen()");
  EXPECT_EQ(later.substr(later.size() - 5), "PPPPP");
  EXPECT_GT(video_.CountNamed("BlitImage"), 5u);
}

// An engine whose game.inf asks for a catch_up_frames.
class CatchingUpEngine : public FakeEngine, public EngineAdditions {
 public:
  explicit CatchingUpEngine(int32_t catch_up_frames) { behaviour_.catch_up_frames = catch_up_frames; }
  void AddRenderHook(const std::string&) override {}
  void RemoveRenderHook(const std::string&) override {}
  PartyPlace GetPartyPlace() override { return {}; }
  PlaceRefusal SetPartyPlace(const PartyPlace&, bool) override { return PlaceRefusal::kNone; }
  talvon::MapEngine* GetMapEngine() override { return nullptr; }
  const Spriteset* KeepSpriteset(const std::string&) override { return nullptr; }
  void GameExitMessage(const std::string& message) override { ExitMessage(message); }
  const GameBehaviour& GetBehaviour() const override { return behaviour_; }

 private:
  GameBehaviour behaviour_;
};

// A script held for 100 ms (just over six frames at 60) catches up, ten
// flips in eleven dropped, unless the game catches up fewer frames: then
// it starts its schedule again and presents every frame.
TEST_F(LibraryPacingTest, AScriptHeldLongerThanTheGameCatchesUpStartsItsScheduleAgain) {
  const struct {
    int32_t catch_up_frames;
    const char* shown;  // the flips after the hold
  } cases[] = {
      {kCatchUpEveryFrame, "P------PPPPP"},
      {7, "P------PPPPP"},
      {6, "PPPPPPPPPPPP"},
      {0, "PPPPPPPPPPPP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.catch_up_frames);
    CatchingUpEngine engine(c.catch_up_frames);
    script_ = LoadFor(engine, "");
    TestClock clock(platform_.clock, 70000, 1);
    Eval("SetFrameRate(60); FlipScreen()");
    clock.now += 100;
    EXPECT_EQ(Frames(12), c.shown);
    script_.reset();  // before its engine
  }
}

// However the script's times fall against the wrap of clock x rate, a late
// script never waits: a frame is due at most one frame interval ahead.
TEST_F(LibraryPacingTest, ALateScriptNeverWaits) {
  for (const uint32_t start : {70000u, 71582600u, 71582780u, 0xFFFFFF00u}) {
    SCOPED_TRACE(start);
    TestClock clock(platform_.clock, start, 100);
    Eval("SetFrameRate(60)");
    for (int flip = 0; flip < 5; ++flip) {
      const uint32_t before = clock.now;
      Eval("FlipScreen()");
      EXPECT_EQ(clock.now - before, 100u) << flip;  // the one reading that found it late
    }
  }
}

TEST_F(LibraryPacingTest, GatedFunctionsDrawOnlyWhileTheFrameIsOnTime) {
  TempDir files;
  WindowStyleFixture fixture;
  for (auto& part : fixture.parts) part = SolidPart(2, 2, RGBA{9, 9, 9, 255});
  const std::vector<uint8_t> bytes = EncodeWindowStyle(fixture);
  WindowStyle style(platform_.screen.Video());
  ASSERT_TRUE(style.Load(host::GameFiles(), files.Write("frame.rws", std::string(bytes.begin(), bytes.end()))));
  engine_.windowStyle = &style;
  const std::string draw =
      "DrawText(0, 0, 'A'); DrawTextBox(0, 20, 100, 50, 0, 'B C'); DrawWindow(50, 50, 10, 10);"
      "ApplyColorMask(Color(1, 2, 3, 4)); ";
  video_.Clear();

  script_->Pacing().frameOnTime = false;
  Eval(draw + "ClearScreen(); CreateSurface(2, 2).blit(0, 0)");
  // Only the drawing that is not paced happened.
  EXPECT_EQ(video_.Trace(), "ApplyColorMask(0, 0, 0, 255) DirectBlit(0, 0, 2, 2, 2)");

  video_.Clear();
  script_->Pacing().frameOnTime = true;
  Eval(draw);
  size_t text = 0, window = 0;
  for (const DriverCall& blit : video_.CallsNamed("BlitImage")) ++(blit.args[2] < 40 ? text : window);
  EXPECT_EQ(text, 3u);    // A, B and C, above the window
  EXPECT_GE(window, 9u);  // the window's parts
  EXPECT_EQ(video_.CallsNamed("ApplyColorMask").size(), 1u);
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryPacingTest, GrabImageIsRefusedWhileARateIsSet) {
  TestClock clock(platform_.clock, 1000, 1);
  EXPECT_EQ(Eval("var after = 'not run'; SetFrameRate(20); GrabImage(0, 0, 10, 10); after = 'ran'"), "<threw>");
  EXPECT_EQ(Eval("after"), "not run");
  EXPECT_EQ(engine_.ending.Message(), "GrabImage() should never be called if SetFrameRate() is non-zero");
  EXPECT_EQ(video_.CountNamed("GrabImage"), 0u);
  EXPECT_FALSE(script_->HasError());

  EXPECT_EQ(Eval("SetFrameRate(0); typeof GrabImage(0, 0, 10, 10).blit"), "function");
  EXPECT_EQ(video_.CountNamed("GrabImage"), 1u);
}

}  // namespace
}  // namespace talvon::test
