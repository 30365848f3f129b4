// The map engine as a game's scripts drive it: entering and leaving maps,
// the loop and its schedule, drawing, and the warps, triggers and doodads
// under the party's leader. Map scripts report what they see through
// PlaySound, which the test engine logs.
#include <algorithm>

#include "MapEngineTest.h"

namespace talvon::test {
namespace {

class MapEngineLoopTest : public MapEngineTest {
 protected:
  // The sounds the scripts asked for, space-separated.
  std::string Sounds() const {
    std::string sounds;
    for (const std::string& call : engine_->calls) {
      if (call.rfind("PlaySound(", 0) != 0) continue;
      sounds += (sounds.empty() ? "" : " ") + call.substr(10, call.size() - 11);
    }
    return sounds;
  }
  // A map script whose functions report themselves by name.
  static std::string Reporting(const std::vector<std::string>& functions, const std::string& more = "") {
    std::string source = more;
    for (const std::string& f : functions) source += "function " + f + "() { PlaySound('" + f + "'); }\n";
    return source;
  }
  // A 40 x 30 field named `name` with the party starting at (x, y), its
  // script and entities.
  void WriteField(const std::string& name, uint16_t x, uint16_t y, const std::string& script = "",
                  std::vector<MapEntityFixture> entities = {}) {
    MapFixture map = FieldMap(40, 30, x, y);
    map.script = script;
    map.entities = std::move(entities);
    WriteMap(name, map);
  }
  void Enter(const std::string& name) {
    engine().ChangeMap(name);
    ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().ending.Message();
  }
  std::vector<DriverCall> Blits() const { return driver_.CallsNamed("BlitImage"); }
  long long TileId(int tile) { return driver_.ImageId(map_engine().GetMap()->GetTileImage(tile)); }
};

// The loop refuses to run; the script's MapEngine says why.
TEST_F(MapEngineLoopTest, MapEngineWithoutAMapEndsTheGameAndDrawsNothing) {
  driver_.Clear();
  LoadGameScript(5);
  EXPECT_FALSE(map_engine().Run());
  EXPECT_EQ(engine().ending.Message(), "");
  GameEval("MapEngine()");
  EXPECT_EQ(engine().ending.Message(), "MapEngine() called when no map is loaded.  Use ChangeMap() first.");
  EXPECT_EQ(driver_.CountNamed("FlipScreen"), 0u);
  EXPECT_EQ(GameEval("frames"), "0");
}

TEST_F(MapEngineLoopTest, AFailedChangeEndsTheGameWithItsMessageAndLeavesNoMap) {
  WriteScript("greet.js", Reporting({"EnterMap"}));
  WriteScript("bad.js", "function EnterMap( {");
  WriteScript("quits.js", Reporting({"EnterMap"}, "Exit();\n"));
  MapFixture high = FieldMap(10, 10, 20, 30);
  high.start_layer = 1;
  high.music = "town.mid";
  high.script = "greet.js";
  WriteMap("high.rmp", high);
  WriteField("noscript.rmp", 0, 0, "gone.js");
  WriteField("badscript.rmp", 0, 0, "bad.js");
  WriteField("quits.rmp", 0, 0, "quits.js");
  WriteField("ghost.rmp", 0, 0, "greet.js", {PersonAt(5, 5, "hero.rss"), PersonAt(9, 9, "ghost.rss")});
  WriteField("door.rmp", 0, 0, "greet.js", {PersonAt(5, 5, "hero.rss"), DoodadAt(5, 5, "door.rss", "f", true)});
  dir_.Write("maps/broken.rmp", "not a map");
  const struct {
    const char* map;
    std::string message;
  } cases[] = {
      {"nothing.rmp", "Error: Could not load map 'nothing.rmp'"},
      {"broken.rmp", "Error: Could not load map 'broken.rmp'"},
      {"high.rmp", "Map has invalid start layer"},
      {"noscript.rmp", "Script error in 'scripts/gone.js', line: 0"},  // a missing file is the script's error
      {"badscript.rmp", "Script error in 'scripts/bad.js', line: 1"},
      {"quits.rmp", ""},
      {"ghost.rmp", "Error: Cannot load spriteset 'ghost.rss'"},
      {"door.rmp", "Error: Cannot load spriteset 'door.rss'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    engine().ending = GameEnding();
    engine().ChangeMap(c.map);
    EXPECT_TRUE(engine().ending.IsRequested());
    EXPECT_EQ(engine().ending.Message().substr(0, c.message.size()), c.message);
    EXPECT_FALSE(map_engine().IsMapLoaded());
    EXPECT_EQ(engine().spritesets.GetEntryCount(), 0);  // what the change had loaded is released
  }
  EXPECT_EQ(Sounds(), "");  // no EnterMap ran
  // The invalid start layer still placed the party and changed the music.
  EXPECT_NE(std::find(engine().calls.begin(), engine().calls.end(), "ChangeMusic(town.mid)"), engine().calls.end());
}

TEST_F(MapEngineLoopTest, EnteringAndLeavingCallTheMapScripts) {
  WriteScript("a.js", Reporting({"EnterMap", "LeaveMap"}, "PlaySound('top');\n"));
  WriteScript("b.js", Reporting({"LeaveMap"}));
  WriteField("a.rmp", 8, 9, "a.js", {PersonAt(30, 30, "hero.rss"), DoodadAt(60, 60, "hero.rss", "f", false)});
  WriteField("b.rmp", 0, 0, "b.js");
  Enter("a.rmp");
  EXPECT_EQ(map_engine().GetObjects().Persons().size(), 1u);
  EXPECT_EQ(engine().spritesets.GetReferenceCount("hero.rss"), 2);
  Enter("b.rmp");  // b has no EnterMap: entered without a message
  EXPECT_FALSE(engine().ending.IsRequested());
  EXPECT_EQ(engine().spritesets.GetReferenceCount("hero.rss"), 0);
  engine().ChangeMap("");
  EXPECT_FALSE(map_engine().IsMapLoaded());
  EXPECT_EQ(Sounds(), "top EnterMap LeaveMap LeaveMap");
}

TEST_F(MapEngineLoopTest, AChangeMadeByTheMapScriptTakesOverAndItsScriptOutlivesTheCall) {
  WriteScript("b.js", Reporting({"EnterMap"}, "PlaySound('top b');\n"));
  WriteField("b.rmp", 77, 0, "b.js");
  WriteField("c.rmp", 0, 0);
  const struct {
    const char* where;
    std::string script;
    std::string then_change_to;  // after entering a, what the game asks for
    std::string sounds;
  } cases[] = {
      {"EnterMap",
       "function EnterMap() { ChangeMap('b.rmp'); PlaySound('after'); }\n"
       "function LeaveMap() { PlaySound('leave a'); }",
       "", "leave a top b EnterMap after"},
      {"top level", "ChangeMap('b.rmp'); PlaySound('after');\nfunction EnterMap() { PlaySound('never'); }", "",
       "top b EnterMap after"},
      {"LeaveMap", "function LeaveMap() { ChangeMap('b.rmp'); PlaySound('after'); }", "c.rmp", "top b EnterMap after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    engine().calls.clear();
    WriteScript("a.js", c.script);
    WriteField("a.rmp", 0, 0, "a.js");
    engine().ChangeMap("a.rmp");
    if (!c.then_change_to.empty()) engine().ChangeMap(c.then_change_to);
    EXPECT_FALSE(engine().ending.IsRequested()) << engine().ending.Message();
    EXPECT_TRUE(map_engine().IsMapLoaded());
    EXPECT_EQ(map_engine().GetMap()->GetStartX(), 77);
    EXPECT_EQ(Sounds(), c.sounds);
    engine().ChangeMap("");
  }
}

TEST_F(MapEngineLoopTest, FramesFallDueOnTheMillisecondAndAreAllDrawnWhenOnTime) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  driver_.Clear();
  RunFrames(7, "var times = [];\nfunction stamp() { times.push(GetTime()); }\n");
  // RunFrames added its counting hook first; this one was added before it ran.
  engine().AddFrameHook(1, "stamp");
  RunFrames(7, "var times = [];\nfunction stamp() { times.push(GetTime()); }\n");
  const std::string times = GameEval("times.map(function (t, i, a) { return i ? t - a[i - 1] : 0; }).join(' ')");
  EXPECT_EQ(times, "0 17 16 17 17 16 17");  // 1000 / 60 ms apart, without drift
  EXPECT_EQ(driver_.CountNamed("FlipScreen"), 14u);
}

// Render hooks run over the frames drawn only.
TEST_F(MapEngineLoopTest, ALateLoopLeavesTenFramesUndrawnAndDrawsTheEleventh) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  driver_.Clear();
  // A hook a little longer than a frame: the loop falls behind slowly, and
  // every frame after the first is late.
  const std::string script = "var huds = 0;\nfunction slow() { Delay(17); }\nfunction hud() { ++huds; }\n";
  LoadGameScript(22, script);
  engine().AddFrameHook(1, "slow");
  engine().AddRenderHook("hud");
  TestClock clock(platform_.clock, 5000, 1);
  engine().MapEngine();
  EXPECT_EQ(GameEval("frames"), "22");  // every frame's steps ran
  EXPECT_EQ(driver_.CountNamed("FlipScreen"), 2u);
  EXPECT_EQ(GameEval("huds"), "2");
}

// A hook holds the loop in frame 5 (a dialog, say). The frames missed are
// caught up, keeping the schedule, drawing every eleventh; with the game's
// catch_up_frames, a hold longer than that many frames starts the schedule
// again from the frame after, and the frames come a frame apart.
TEST_F(MapEngineLoopTest, TheFramesAHoldMissedAreCaughtUpAsFarAsTheGameAsks) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  const std::string script =
      "var times = [], hold = 0;\nfunction stamp() { times.push(GetTime()); if (frames == 5) Delay(hold); }\n"
      "function gaps(from) { return times.slice(from).map(function (t, i, a) { return i ? t - a[i - 1] : 0; })"
      ".slice(1).join(' '); }\n";
  const struct {
    int32_t catch_up_frames;
    int hold_ms;
    const char* gaps_after_frame_7;
    const char* span;  // from frame 1 to frame 30
    unsigned flips;
  } cases[] = {
      {kCatchUpEveryFrame, 100, "2 2 2 2 3 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16", "483", 24},
      {kCatchUpEveryFrame, 3000, "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2", "3118", 7},
      {10, 3000, "16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17", "3487", 30},
      {0, 100, "16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17", "587", 30},
      // The hold of 100 ms leaves the loop just over 6 frames behind.
      {7, 100, "2 2 2 2 3 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16", "483", 24},
      {6, 100, "16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17 17 16 17", "587", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "catch_up_frames " << c.catch_up_frames << ", hold " << c.hold_ms);
    engine().behaviour.catch_up_frames = c.catch_up_frames;
    driver_.Clear();
    LoadGameScript(30, script);
    engine().AddFrameHook(1, "stamp");
    GameEval("hold = " + std::to_string(c.hold_ms));
    TestClock clock(platform_.clock, 100000, 1);
    engine().MapEngine();
    engine().RemoveFrameHook("stamp");
    EXPECT_EQ(GameEval("gaps(6)"), c.gaps_after_frame_7);
    EXPECT_EQ(GameEval("times[29] - times[0]"), c.span);
    EXPECT_EQ(driver_.CountNamed("FlipScreen"), c.flips);
  }
}

// Exit, Escape and a failure end the loop, and the game may start it again
// (a failure's message stays); the script's own message ends the game, and
// MapEngine then returns at once keeping it.
TEST_F(MapEngineLoopTest, MapEngineRunsAgainAfterExitEscapeOrAFailureButNotAfterAMessage) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  const struct {
    const char* what;
    const char* stop;  // the body of a hook that ends every fourth frame
    bool escape;
    const char* frames;
    const char* message;
  } cases[] = {
      {"Exit", "Exit()", false, "8", ""},
      {"Escape", "", true, "2", ""},
      {"ExitMessage", "ExitMessage('boom')", false, "4", "boom"},
      {"a failed load", "SetFont('missing.rfn')", false, "8", "FakeEngine could not load 'missing.rfn'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Release();
    if (c.escape) Hold(kKeyEscape);
    engine().ending = GameEnding();
    LoadGameScript(0, std::string("function stop() { if (frames % 4 == 0) ") + c.stop + "; }\n");
    engine().AddFrameHook(1, "stop");
    TestClock clock(platform_.clock, 100000, 1);
    EXPECT_EQ(GameEval("MapEngine(); MapEngine(); frames"), c.frames);
    EXPECT_TRUE(engine().ending.IsRequested());
    EXPECT_EQ(engine().ending.Message(), c.message);
    engine().RemoveFrameHook("stop");
  }
}

// After Escape or Exit the game may enter a map again and run it; after a
// message the game is ending, and no map is entered.
TEST_F(MapEngineLoopTest, AMapEnteredAfterTheLoopEndedWithoutAMessageRuns) {
  WriteScript("greet.js", Reporting({"EnterMap"}));
  WriteField("a.rmp", 0, 0);
  WriteField("b.rmp", 0, 0, "greet.js");
  const struct {
    const char* what;
    const char* stop;
    const char* sounds;
  } cases[] = {{"Exit", "Exit()", "EnterMap"}, {"ExitMessage", "ExitMessage('boom')", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine().ending = GameEnding();
    engine_->calls.clear();
    Enter("a.rmp");
    LoadGameScript(0, std::string("function stop() { if (frames % 4 == 0) ") + c.stop + "; }\n");
    engine().AddFrameHook(1, "stop");
    TestClock clock(platform_.clock, 100000, 1);
    GameEval("MapEngine(); ChangeMap('b.rmp'); MapEngine()");
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_EQ(map_engine().IsMapLoaded(), std::string(c.sounds) == "EnterMap");
    engine().RemoveFrameHook("stop");
  }
}

TEST_F(MapEngineLoopTest, EscapeEndsTheLoopAfterItsFrameKeepingAnEarlierMessage) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  Hold(kKeyEscape);
  RunFrames(0);
  EXPECT_EQ(GameEval("frames"), "1");
  EXPECT_EQ(engine().ending.Message(), "");
  // A failure the script went on after: the map runs, and Escape keeps it.
  engine().SetFont("missing.rfn");
  RunFrames(0);
  EXPECT_EQ(GameEval("frames"), "1");
  EXPECT_EQ(engine().ending.Message(), "FakeEngine could not load 'missing.rfn'");
  RunFrames(0, "function boom() { ExitMessage('boom'); }\n");
  engine().AddFrameHook(1, "boom");
  RunFrames(0, "function boom() { ExitMessage('boom'); }\n");
  EXPECT_EQ(engine().ending.Message(), "boom");
}

TEST_F(MapEngineLoopTest, KeysLeftInTheQueueAreDiscardedWhenTheLoopEnds) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  Hold(kKeyUp);
  Hold(kKeyF1 + 10);
  RunFrames(3);
  EXPECT_FALSE(platform_.input.AreKeysLeft());
}

TEST_F(MapEngineLoopTest, AHookEveryThirdFrameRunsUntilRemoved) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  const std::string script =
      "var seen = [];\nfunction third() { seen.push(frames); if (frames >= 9) RemoveFrameHook('third'); }\n"
      "function again() { MapEngine(); seen.push('back'); }\n";
  LoadGameScript(14, script);
  engine().AddFrameHook(3, "third");
  engine().RemoveFrameHook("never added");
  RunFrames(14, script);
  EXPECT_EQ(GameEval("seen.join(' ')"), "3 6 9");
  // A hook that starts the map engine again gets back at once; the loop goes on.
  engine().AddFrameHook(5, "again");
  RunFrames(10, script);
  EXPECT_EQ(GameEval("seen.join(' ') + ' / ' + frames"), "back back / 10");
}

TEST_F(MapEngineLoopTest, HoldingF1ShowsTheFrameRateOnceToggled) {
  Font font(platform_.screen.Video());
  ReadBlockFont(font);
  engine().font = &font;
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  driver_.Clear();
  Hold(kKeyF1);
  RunFrames(5);
  // From the second frame on, as many frames as fit in each are drawn, with
  // the rate in white over a black shadow one pixel down and right.
  EXPECT_GT(driver_.CountNamed("FlipScreen"), 10u);
  EXPECT_EQ(driver_.Pixel(0, 0), kOpaqueWhite);
  EXPECT_LT(driver_.Pixel(1, 4).green, 8);  // black, blended over the grass
  EXPECT_EQ(driver_.Pixel(100, 100), (RGBA{0, 160, 0, 255}));
  driver_.Clear();
  Release();
  RunFrames(5);  // each run starts with the display off
  EXPECT_EQ(driver_.CountNamed("FlipScreen"), 5u);
  engine().font = nullptr;
}

TEST_F(MapEngineLoopTest, RenderHooksDrawOverEachFrameBeforeItsFlipInTheOrderAdded) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  LoadGameScript(2,
                 "function red() { ApplyColorMask(Color(255, 0, 0, 1)); }\n"
                 "function blue() { ApplyColorMask(Color(0, 0, 255, 1)); }\n");
  engine().AddRenderHook("red");
  engine().AddRenderHook("blue");
  engine().AddRenderHook("red");
  engine().RemoveRenderHook("red");  // the first of that name
  engine().RemoveRenderHook("never added");
  driver_.Clear();
  TestClock clock(platform_.clock, 100000, 1);
  engine().MapEngine();
  std::string drawn;
  for (const DriverCall& call : driver_.Calls()) {
    if (call.name == "ApplyColorMask" || call.name == "FlipScreen") drawn += ToString(call) + " ";
  }
  // ClearScreen's black, the map's mask, then the hooks.
  const std::string frame =
      "ApplyColorMask(0, 0, 0, 255) ApplyColorMask(0, 0, 0, 0) ApplyColorMask(0, 0, 255, 1) "
      "ApplyColorMask(255, 0, 0, 1) ";
  EXPECT_EQ(drawn, frame + "FlipScreen() " + frame + "FlipScreen() ");
}

TEST_F(MapEngineLoopTest, EachFrameAnimatesTheTilesOfTheLoadedMapThatScriptsRead) {
  MapFixture map = FieldMap(40, 30, 0, 0);
  map.tileset.tiles[kKerb].animated = true;  // kerb becomes grass after 2 frames
  map.tileset.tiles[kKerb].delay = 2;
  map.layers[0].cells[3 * 40 + 4] = kKerb;
  WriteMap("a.rmp", map);
  Enter("a.rmp");
  const std::string script =
      "var seen = [];\nfunction look() { seen.push(GetTile(4, 3, 0) + ':' + GetTile(5, 3, 0)); SetTile(5, 3, 0, 1); "
      "}\n";
  LoadGameScript(3, script);
  engine().AddFrameHook(1, "look");
  RunFrames(3, script);
  EXPECT_EQ(GameEval("seen.join(' ')"), "2:0 2:1 0:1");
  EXPECT_EQ(map_engine().GetMap()->GetLayer(0)->GetTile(5, 3), kWall);
}

TEST_F(MapEngineLoopTest, TheCameraIsClampedToTheLayerAndOnlyVisibleCellsAreDrawn) {
  WriteField("a.rmp", 0, 0);
  Enter("a.rmp");
  EXPECT_EQ(map_engine().GetCamera().x, 160);
  EXPECT_EQ(map_engine().GetCamera().y, 120);
  driver_.Clear();
  map_engine().RenderMap();
  const std::vector<DriverCall> blits = Blits();
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(ToString(blits.front()), "BlitImage(" + std::to_string(TileId(kGrass)) + ", 0, 0)");
  // Columns 0 to 21 and rows 0 to 15: the screen's 20 x 15 and the margin.
  EXPECT_EQ(blits.size(), 22u * 16u);
  EXPECT_EQ(ToString(blits.back()), "BlitImage(" + std::to_string(TileId(kGrass)) + ", 336, 240)");
  // A layer smaller than the screen is pinned to the bottom-right.
  WriteMap("small.rmp", FieldMap(10, 5, 0, 0));
  Enter("small.rmp");
  EXPECT_EQ(map_engine().GetCamera().x, 0);
  EXPECT_EQ(map_engine().GetCamera().y, -40);
}

TEST_F(MapEngineLoopTest, SpritesAreDrawnByScreenYOverTheirLayerWithTheMaskOverAll) {
  MapFixture map = FieldMap(40, 30, 200, 200);
  map.layers.push_back(FilledLayer(40, 30, 99));  // no such tile: draws nothing
  map.entities = {PersonAt(100, 100, "hero.rss", 4), PersonAt(100, 90, "hero.rss", 0),
                  PersonAt(150, 150, "hero.rss", 9)};  // no direction 9: draws nothing
  map.entities.back().layer = 1;
  WriteMap("a.rmp", map);
  Enter("a.rmp");
  engine().SetColorMask(RGBA{0, 0, 255, 0}, 0);
  RunFrames(1);
  driver_.Clear();
  map_engine().RenderMap();
  std::vector<DriverCall> blits = Blits();
  blits.erase(
      std::remove_if(blits.begin(), blits.end(), [&](const DriverCall& c) { return c.args[0] == TileId(kGrass); }),
      blits.end());
  // Base (0, 0) - (15, 15): the hot spot is (7, 7); the camera shows the
  // party's (200, 200) at the screen's centre (160, 120).
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].args[2], 90 - 200 + 120 - 7);
  EXPECT_EQ(blits[1].args[2], 100 - 200 + 120 - 7);
  EXPECT_EQ(blits[1].args[1], 100 - 200 + 160 - 7);
  EXPECT_EQ(ToString(driver_.Calls().back()), "ApplyColorMask(0, 0, 255, 0)");
  EXPECT_EQ(driver_.Pixel(60, 15), CharacterColor(4, 0));  // the lower one is drawn over the upper
}

TEST_F(MapEngineLoopTest, TriggersFireOnceOnEntryAndNotWhenSteppingStraightOntoAnother) {
  // Tile column 10 holds two triggers, column 11 a third; the leader walks
  // right from column 9.
  WriteScript("t.js", Reporting({"one", "two", "three"}));
  WriteField("a.rmp", 150, 100, "t.js",
             {TriggerAt(165, 100, "one"), TriggerAt(170, 98, "two"), TriggerAt(180, 100, "three")});
  Enter("a.rmp");
  engine().AddPartyCharacter("hero.rss");
  Hold(kKeyRight);
  RunFrames(40);
  EXPECT_EQ(Sounds(), "one two");
  Release();
  Hold(kKeyLeft);
  RunFrames(20);  // back onto column 10 from 11: still on triggers
  EXPECT_EQ(Sounds(), "one two");
  RunFrames(30);  // off the triggers, at x 140
  Release();
  Hold(kKeyRight);
  RunFrames(25);
  EXPECT_EQ(Sounds(), "one two one two");
}

TEST_F(MapEngineLoopTest, APartyLeftOfTheMapIsOffItsFirstColumn) {
  WriteScript("t.js", Reporting({"edge"}));
  WriteField("a.rmp", 20, 100, "t.js", {TriggerAt(5, 100, "edge")});
  Enter("a.rmp");
  Hold(kKeyLeft);
  RunFrames(30);  // onto column 0 at x 15, off it at x -1
  Release();
  Hold(kKeyRight);
  RunFrames(20);
  EXPECT_EQ(place().x, 10);
  EXPECT_EQ(Sounds(), "edge edge");
}

TEST_F(MapEngineLoopTest, ADoodadThatOpensStopsObstructing) {
  WriteScript("d.js", "function open() { SetDoodadFrame(1); SetDoodadObstructive(false); PlaySound('open'); }\n");
  WriteField("a.rmp", 160, 100, "d.js", {DoodadAt(200, 100, "hero.rss", "open", true)});
  Enter("a.rmp");
  engine().AddPartyCharacter("hero.rss");
  RunFrames(3, "function poke() { SetDoodadFrame(5); }\n");  // outside a doodad's function: nothing
  engine().AddFrameHook(1, "poke");
  RunFrames(3, "function poke() { SetDoodadFrame(5); }\n");
  EXPECT_EQ(map_engine().GetObjects().Doodads()[0].frame, 0);
  EXPECT_EQ(Sounds(), "");
  Hold(kKeyRight);
  RunFrames(60);
  // The door's box is x 193 to 207; the leader reaches 9 pixels beyond its centre.
  EXPECT_EQ(Sounds().substr(0, 10), "open open ");
  EXPECT_EQ(place().x, 220);
  EXPECT_EQ(map_engine().GetObjects().Doodads()[0].frame, 1);
  EXPECT_FALSE(map_engine().GetObjects().Doodads()[0].obstructive);
}

TEST_F(MapEngineLoopTest, AClosedDoodadStopsTheParty) {
  WriteField("a.rmp", 160, 100, "", {DoodadAt(200, 100, "hero.rss", "open", true, 0)});
  Enter("a.rmp");
  engine().AddPartyCharacter("hero.rss");
  Hold(kKeyRight);
  RunFrames(60);
  EXPECT_EQ(place().x, 184);  // the base's right column (x + 8) stops short of x 193
}

TEST_F(MapEngineLoopTest, AWarpFadesIntoTheNextMap) {
  WriteScript("b.js", Reporting({"EnterMap"}));
  WriteField("a.rmp", 150, 100, "", {WarpAt(170, 100, "b.rmp", 50)});
  WriteField("b.rmp", 40, 60, "b.js");
  Enter("a.rmp");
  engine().AddPartyCharacter("hero.rss");
  Hold(kKeyDown);
  RunFrames(1);
  Release();
  Hold(kKeyRight);
  engine().AddRenderHook("hud");
  driver_.Clear();
  // x 160 reaches the warp's tile at frame 10, then two more moves on b.
  RunFrames(12, "function hud() { ApplyColorMask(Color(1, 2, 3, 4)); }\n");
  EXPECT_EQ(Sounds(), "EnterMap");
  EXPECT_EQ(map_engine().GetMap()->GetStartX(), 40);
  EXPECT_EQ(place().x, 42);
  EXPECT_EQ(place().y, 60);
  // Both fades grab a frame with the render hook's drawing over the map.
  const std::vector<DriverCall> calls = driver_.Calls();
  int grabs = 0;
  for (size_t i = 1; i < calls.size(); ++i) {
    if (calls[i].name != "GrabImage") continue;
    ++grabs;
    EXPECT_EQ(ToString(calls[i - 1]), "ApplyColorMask(1, 2, 3, 4)");
  }
  EXPECT_EQ(grabs, 2);
}

TEST_F(MapEngineLoopTest, AWarpToAMissingMapEndsTheGameDrawingOnlyTheEmptyMap) {
  WriteField("a.rmp", 150, 100, "", {WarpAt(160, 100, "missing.rmp")});
  Enter("a.rmp");
  driver_.Clear();
  Hold(kKeyRight);
  RunFrames(100);
  EXPECT_EQ(engine().ending.Message(), "Error: Could not load map 'missing.rmp'");
  EXPECT_EQ(GameEval("frames"), "10");
  EXPECT_FALSE(map_engine().IsMapLoaded());
  // After the failed change the warp drew the empty map: cleared, masked,
  // nothing else; then the fade in grabbed it.
  std::string tail;
  const std::vector<DriverCall> calls = driver_.Calls();
  for (size_t i = calls.size() - 4; i < calls.size(); ++i) tail += calls[i].name + " ";
  EXPECT_EQ(tail, "ApplyColorMask ApplyColorMask GrabImage DestroyImage ");
  EXPECT_EQ(ToString(calls[calls.size() - 4]), "ApplyColorMask(0, 0, 0, 255)");
}

}  // namespace
}  // namespace talvon::test
