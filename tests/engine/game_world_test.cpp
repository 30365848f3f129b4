// A map script and the game's main script: separate worlds, each with its
// own EnterMap and trigger functions, the map's reaching the main one's
// functions and variables through Game; hooks that name either's functions;
// and the errors and leftovers of calls between them.
#include "MapEngineTest.h"

namespace talvon::test {
namespace {

class GameWorldTest : public MapEngineTest {
 protected:
  // The main script (a `count` hook ends the loop after `frames`), then a
  // field whose map script is `map_script`, the party on its start, entered.
  void Enter(const std::string& main_script, const std::string& map_script, int frames = 0,
             std::vector<MapEntityFixture> entities = {}) {
    LoadGameScript(frames, main_script);
    WriteScript("field.js", map_script);
    MapFixture map = FieldMap(20, 20, 24, 24);
    map.script = "field.js";
    map.entities = std::move(entities);
    WriteMap("field.rmp", map);
    engine().AddPartyCharacter("hero.rss");
    engine().ChangeMap("field.rmp");
  }
  // Runs the loop until the count ends it, the main script kept.
  void Run() {
    TestClock clock(platform_.clock, 100000, 1);  // waits end without sleeping
    engine().MapEngine();
  }
};

TEST_F(GameWorldTest, AMapScriptReachesTheMainScriptThroughGameWithoutTheirNamesClashing) {
  Enter(
      "var gold = 5, entered = [];\n"
      "function EnterMap() { entered.push('main'); }\n"  // never the engine's to call
      "function Give(n) { gold += n; return gold; }\n",
      "var gold = 'the map\\'s own';\n"
      "function EnterMap() { Game.entered.push('map ' + Game.Give(10) + ' ' + gold); }\n"
      "function Stepped() { Game.gold = 100; }\n",
      10, {TriggerAt(24, 40, "Stepped")});
  ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().ending.Message();
  EXPECT_EQ(GameEval("entered.join() + ' ' + gold"), "map 15 the map's own 15");
  Hold(kKeyDown);  // onto the trigger a tile below
  Run();
  EXPECT_EQ(GameEval("gold"), "100");
  EXPECT_EQ(engine().ending.Message(), "");  // the count's Exit
}

// Frame and render hooks call the main script's function of the name, as
// ever, and the map script's where the main script has none.
TEST_F(GameWorldTest, HooksNameTheMapScriptsFunctionsWhereTheMainScriptHasNone) {
  Enter("var calls = [];\nfunction Both() { calls.push('main'); }\n",
        "var mine = 0;\n"
        "function Both() { Game.calls.push('map'); }\n"
        "function Mine() { ++mine; Game.calls.push('mine'); }\n"
        "function EnterMap() { AddFrameHook(1, 'Both'); AddRenderHook('Mine'); AddFrameHook(1, 'Nobody'); }\n",
        2);
  Run();
  EXPECT_EQ(GameEval("calls.slice(0, 4).join()"), "mine,main,mine,main");
  EXPECT_EQ(engine().ending.Message(), "");
}

// A library error stops the script uncatchably, without an exception for the
// caller's world to see: it ends the game where it happens, also when the
// map script called into the main one outside any call of the main script.
TEST_F(GameWorldTest, ALibraryErrorInAMainFunctionTheMapCalledEndsTheGameAtOnce) {
  Enter("function Bad() { SetTile(1); }\n",
        "var after = 'not run';\n"
        "function EnterMap() { try { Game.Bad(); } finally { after = 'ran'; } }\n");
  EXPECT_TRUE(engine().ending.IsRequested());
  EXPECT_EQ(engine().ending.Message(), "Script error in '', line: 0\n\nSetTile called with less than 4 parameters\n\n");

  // From a trigger while the map runs: the loop ends with that frame.
  engine().ending.ClearRequest();
  Enter("var frames_seen = 0;\nfunction Bad() { SetTile(1); }\nfunction Seen() { ++frames_seen; }\n",
        "function Stepped() { Game.Bad(); }\n", 0, {TriggerAt(24, 40, "Stepped")});
  ASSERT_FALSE(engine().ending.IsRequested()) << engine().ending.Message();
  engine().AddFrameHook(1, "Seen");
  Hold(kKeyDown);
  Run();
  EXPECT_EQ(engine().ending.Message(), "Script error in '', line: 0\n\nSetTile called with less than 4 parameters\n\n");
  EXPECT_LT(std::stoi(GameEval("frames_seen")), 16);  // the tile below is 16 pixels on
}

// An exception crosses as an exception, naming where it was thrown.
TEST_F(GameWorldTest, AnExceptionInAMainFunctionIsTheCallersToCatch) {
  Enter("function Throws() { throw new Error('from main'); }\n",
        "var caught = '';\n"
        "function EnterMap() { try { Game.Throws(); } catch (e) { caught = e.message; } Game.caught = caught; }\n");
  EXPECT_EQ(GameEval("caught"), "from main");
  EXPECT_FALSE(engine().ending.IsRequested()) << engine().ending.Message();
}

// What the main script keeps of a map script that has gone throws when
// used, instead of running code whose world is gone.
TEST_F(GameWorldTest, AMapScriptsFunctionKeptByTheMainScriptIsDeadOnceTheMapIsLeft) {
  Enter("var kept = null;\n",
        "function EnterMap() { Game.kept = function () { return SetTile(0, 0, 0, 0) === undefined; }; }\n");
  EXPECT_EQ(GameEval("kept()"), "true");
  engine().ChangeMap("");
  EXPECT_EQ(GameEval("try { kept(); 'ran' } catch (e) { e instanceof TypeError ? e.message : 'other' }"),
            "can't access dead object");
  EXPECT_FALSE(engine().ending.IsRequested()) << engine().ending.Message();
}

// A map of an old game that has a Game of its own keeps it.
TEST_F(GameWorldTest, AMapScriptsOwnGameWins) {
  Enter("var seen = [];\n",
        "let before = typeof Game;\n"
        "function Game() { return 'mine'; }\n"
        "function EnterMap() { SetTile(0, 0, 0, before == 'function' && Game() == 'mine' ? 1 : 2); }\n");
  ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().ending.Message();
  EXPECT_EQ(GameEval("GetTile(0, 0, 0)"), "1");
}

}  // namespace
}  // namespace talvon::test
