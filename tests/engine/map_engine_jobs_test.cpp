// The scripts' timers and jobs in the map engine's loop: due work runs in
// every frame, drawn or not, and a map script's work goes with its map.
#include <string>

#include "MapEngineTest.h"

namespace talvon::test {
namespace {

class MapEngineJobsTest : public MapEngineTest {
 protected:
  void Enter(const std::string& name, const std::string& script = "") {
    MapFixture map = FieldMap(40, 30, 0, 0);
    map.script = script;
    WriteMap(name, map);
    engine().ChangeMap(name);
    ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().ending.Message();
  }
  std::string Sounds() const {
    std::string sounds;
    for (const std::string& call : engine_->calls) {
      if (call.rfind("PlaySound(", 0) == 0) sounds += call.substr(10, call.size() - 11) + " ";
    }
    return sounds;
  }
};

TEST_F(MapEngineJobsTest, EveryFrameRunsTheDueWorkAlsoWhenItIsNotDrawn) {
  Enter("a.rmp");
  driver_.Clear();
  // A hook that takes longer than a frame without waiting: most frames are
  // late and go undrawn, and an interval due at every frame still fires in
  // each of them.
  LoadGameScript(22,
                 "var ticks = 0; setInterval(function () { ++ticks; }, 1);\n"
                 "function busy() { var start = GetTime(); while (GetTime() - start < 20) {} }\n");
  engine().AddFrameHook(1, "busy");
  TestClock clock(platform_.clock, 5000, 1);
  engine().MapEngine();
  EXPECT_EQ(GameEval("frames"), "22");
  EXPECT_LT(driver_.CountNamed("FlipScreen"), 5u);
  EXPECT_GE(std::stoi(GameEval("ticks")), 22);
}

TEST_F(MapEngineJobsTest, AMapScriptsTimersFireWhileItsMapRunsAndGoWithIt) {
  WriteScript("a.js",
              "function EnterMap() {\n"
              "  setTimeout(function () { PlaySound('soon'); }, 5);\n"
              "  setTimeout(function () { PlaySound('too late'); }, 500);\n"
              "  Promise.resolve().then(function () { PlaySound('then'); });\n"
              "}\n");
  Enter("a.rmp", "a.js");
  RunFrames(10);
  EXPECT_EQ(Sounds(), "then soon ");
  Enter("b.rmp");
  RunFrames(60, "setTimeout(function () { PlaySound('game'); }, 500);\n");  // as long as the map's would have waited
  EXPECT_EQ(Sounds(), "then soon game ");
  EXPECT_FALSE(engine().ending.IsRequested()) << engine().ending.Message();
}

}  // namespace
}  // namespace talvon::test
