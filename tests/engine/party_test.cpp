// The party walking the map through the map engine's loop: the keys, the
// direction, collision with sliding, the followers' trail and the walking
// animation.
#include "MapEngineTest.h"

namespace talvon::test {
namespace {

class PartyTest : public MapEngineTest {
 protected:
  // A 40 x 30 field with the party starting at (x, y), and `members` heroes.
  void Enter(int members, uint16_t x, uint16_t y, MapFixture map = FieldMap(40, 30, 0, 0)) {
    map.start_x = x;
    map.start_y = y;
    WriteMap("field.rmp", map);
    for (int i = 0; i < members; ++i) engine().AddPartyCharacter("hero.rss");
    engine().ChangeMap("field.rmp");
    ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().ending.Message();
  }
  // The field with a column of walls at cell column 10 (x 160 to 175).
  static MapFixture WallAtColumn10() {
    MapFixture map = FieldMap(40, 30, 0, 0);
    for (int row = 0; row < 30; ++row) map.layers[0].cells[row * 40 + 10] = kWall;
    return map;
  }
  const PartyPlace& Member(size_t k) { return party().Members().at(k).place; }
};

TEST_F(PartyTest, ThreeWalkingRightFollowSixteenAndThirtyTwoPixelsBehind) {
  Enter(3, 100, 100);
  Hold(kKeyRight);
  RunFrames(40);
  EXPECT_EQ(place().x, 140);
  EXPECT_EQ(Member(0).x, 140);
  EXPECT_EQ(Member(1).x, 124);
  EXPECT_EQ(Member(2).x, 108);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(Member(k).y, 100);
    EXPECT_EQ(Member(k).direction, 2);
  }
  EXPECT_EQ(map_engine().GetCamera().x, 160);  // the camera follows, kept half a screen from the edge
}

TEST_F(PartyTest, AFollowerAddedLaterStandsOnTheLeaderThenTakesTheOldestStep) {
  Enter(1, 100, 100);
  Hold(kKeyRight);
  RunFrames(20);
  engine().AddPartyCharacter("hero.rss");
  EXPECT_EQ(Member(1).x, 120);
  RunFrames(1);
  EXPECT_EQ(place().x, 121);
  EXPECT_EQ(Member(1).x, 105);  // the oldest step before it joined: 15 moves behind then
}

TEST_F(PartyTest, KeysSetTheDirectionOppositeKeysCancel) {
  const struct {
    std::vector<int> keys;
    int dx, dy, direction;
  } cases[] = {
      {{kKeyUp}, 0, -1, 0},
      {{kKeyUp, kKeyRight}, 1, -1, 1},
      {{kKeyRight}, 1, 0, 2},
      {{kKeyDown, kKeyRight}, 1, 1, 3},
      {{kKeyDown}, 0, 1, 4},
      {{kKeyDown, kKeyLeft}, -1, 1, 5},
      {{kKeyLeft}, -1, 0, 6},
      {{kKeyUp, kKeyLeft}, -1, -1, 7},
      {{kKeyLeft, kKeyRight}, 0, 0, 4},  // no move: the start direction stays
      {{kKeyUp, kKeyDown, kKeyLeft, kKeyRight}, 0, 0, 4},
  };
  Enter(1, 300, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    engine().ChangeMap("field.rmp");
    Release();
    for (int key : c.keys) Hold(key);
    RunFrames(5);
    EXPECT_EQ(place().x, 300 + 5 * c.dx);
    EXPECT_EQ(place().y, 200 + 5 * c.dy);
    EXPECT_EQ(place().direction, c.direction);
  }
}

TEST_F(PartyTest, WalkingRightIntoAnObstacleOnTheBottomRowSlidesOverIt) {
  // A kerb (obstructed on its top row, y 112) at cell (10, 7); the leader's
  // base covers y - 7 to y + 8, so at y 104 its bottom row meets the kerb.
  MapFixture map = FieldMap(40, 30, 0, 0);
  map.layers[0].cells[7 * 40 + 10] = kKerb;
  Enter(1, 140, 104, map);
  Hold(kKeyRight);
  RunFrames(12);  // x 152: the base's right column reaches x 160
  EXPECT_EQ(place().x, 152);
  EXPECT_EQ(place().y, 103);
  EXPECT_EQ(place().direction, 2);
  RunFrames(20);
  EXPECT_EQ(place().x, 172);
  EXPECT_EQ(place().y, 103);
  EXPECT_EQ(place().direction, 2);
}

TEST_F(PartyTest, ADiagonalMoveIntoAWallKeepsItsVerticalPart) {
  Enter(1, 150, 100, WallAtColumn10());
  Hold(kKeyRight);
  Hold(kKeyDown);
  RunFrames(10);
  EXPECT_EQ(place().x, 151);  // x 152 would put the base's right column on the wall
  EXPECT_EQ(place().y, 110);
  EXPECT_EQ(place().direction, 3);
}

TEST_F(PartyTest, AWallStopsTheMoveAndAStillPartyStandsEvenOnAWall) {
  Enter(1, 150, 100, WallAtColumn10());
  Hold(kKeyRight);
  RunFrames(10);
  EXPECT_EQ(place().x, 151);
  EXPECT_EQ(place().y, 100);  // walls above and below: no slide
  Release();
  Enter(0, 165, 100, WallAtColumn10());
  engine().AddPartyCharacter("hero.rss");  // joins standing inside the wall
  RunFrames(3);
  EXPECT_EQ(place().x, 165);
}

TEST_F(PartyTest, AnEmptyPartyWalksThroughWallsAndTheCameraFollows) {
  Enter(0, 150, 100, WallAtColumn10());
  Hold(kKeyRight);
  RunFrames(30);
  EXPECT_EQ(place().x, 180);
  EXPECT_EQ(map_engine().GetCamera().x, 180);
  EXPECT_EQ(map_engine().GetCamera().y, 120);  // clamped: half the screen's height
}

TEST_F(PartyTest, WalkingShowsEachFrameForItsDelayPlusOneMove) {
  WriteSpriteset("still.rss", CharacterSpriteset(0));  // no frames at all
  Enter(1, 100, 100);
  engine().AddPartyCharacter("still.rss");
  Hold(kKeyRight);
  std::string frames;
  for (int move = 0; move < 10; ++move) {
    RunFrames(1);
    frames += std::to_string(party().Members()[0].frame);
    EXPECT_EQ(party().Members()[1].frame, 0);
  }
  EXPECT_EQ(frames, "1111000011");  // delay 3: four moves a frame, the first move shows frame 1
  Release();
  RunFrames(5);
  EXPECT_EQ(party().Members()[0].frame, 1);  // standing still does not animate
}

TEST_F(PartyTest, ClearingLeavesAnEmptyPartyAtTheOrigin) {
  Enter(2, 100, 100);
  Hold(kKeyDown);
  RunFrames(3);
  EXPECT_EQ(engine().spritesets.GetReferenceCount("hero.rss"), 2);
  engine().ClearParty();
  EXPECT_TRUE(party().Members().empty());
  EXPECT_EQ(engine().spritesets.GetReferenceCount("hero.rss"), 0);
  EXPECT_EQ(place().x, 0);
  EXPECT_EQ(place().y, 0);
  EXPECT_EQ(place().layer, 0);
  EXPECT_EQ(place().direction, 0);
}

// The hero's base covers x - 7 to x + 8 and y - 7 to y + 8; the field is
// 640 x 480 pixels. Held 30 frames towards an edge from 20 pixels before it,
// the party walks off the map, or with edges_block stops at the edge.
TEST_F(PartyTest, TheMapsEdgeHoldsThePartyOnlyWhenEdgesBlock) {
  const struct {
    int key;
    uint16_t x, y;
    int off_x, off_y;    // without edges_block
    int held_x, held_y;  // with it
  } cases[] = {
      {kKeyLeft, 20, 100, -10, 100, 7, 100},
      {kKeyUp, 100, 20, 100, -10, 100, 7},
      {kKeyRight, 620, 100, 650, 100, 631, 100},
      {kKeyDown, 100, 460, 100, 490, 100, 471},
  };
  for (const bool edges_block : {false, true}) {
    engine().behaviour.edges_block = edges_block;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "key " << c.key << (edges_block ? ", edges blocking" : ""));
      engine().ClearParty();
      Release();
      Enter(1, c.x, c.y);
      Hold(c.key);
      RunFrames(30);
      EXPECT_EQ(place().x, edges_block ? c.held_x : c.off_x);
      EXPECT_EQ(place().y, edges_block ? c.held_y : c.off_y);
    }
  }
}

class PartyPlacementTest : public PartyTest {
 protected:
  // The place as the scripts read it: x, y, layer, direction.
  std::string Read() { return GameEval("[GetPartyX(), GetPartyY(), GetPartyLayer(), GetPartyDirection()].join()"); }
};

TEST_F(PartyPlacementTest, ScriptsReadAndPlaceTheLeaderWithTheFollowersOnItsPlace) {
  MapFixture map = FieldMap(40, 30, 0, 0);
  map.layers.push_back(FilledLayer(40, 30, kGrass));
  Enter(2, 100, 100, map);
  Hold(kKeyRight);
  RunFrames(20);
  EXPECT_EQ(Read(), "120,100,0,2");
  GameEval("SetPartyPosition('300', 200.2, 1, 6)");  // converted as the other functions convert
  EXPECT_EQ(Read(), "300,200,1,6");
  EXPECT_EQ(Member(1).x, 300);
  EXPECT_EQ(Member(1).layer, 1);
  EXPECT_EQ(map_engine().GetCamera().x, 300);
  EXPECT_EQ(map_engine().GetCamera().y, 200);
  RunFrames(20);  // walking on from there: the follower trails from the new place
  EXPECT_EQ(Read(), "320,200,1,2");
  EXPECT_EQ(Member(1).x, 304);
}

TEST_F(PartyPlacementTest, WithoutAMapOrAPartyTheReadsAreZeroAndPlacingDoesNothing) {
  LoadGameScript(1);
  GameEval("SetPartyPosition(5, 6, 0, 2)");
  EXPECT_EQ(Read(), "0,0,0,0");
  Enter(0, 100, 100);
  GameEval("SetPartyPosition(5, 6, 0, 2)");
  EXPECT_EQ(Read(), "0,0,0,0");
  EXPECT_EQ(place().x, 100);
  EXPECT_FALSE(engine().ending.IsRequested());
}

TEST_F(PartyPlacementTest, AMapScriptPlacesThePartyFromEnterMap) {
  WriteScript("door.js", "function EnterMap() { SetPartyPosition(200, 40, 0, 0); }\n");
  MapFixture map = FieldMap(40, 30, 0, 0);
  map.script = "door.js";
  Enter(1, 100, 100, map);
  EXPECT_EQ(place().x, 200);
  EXPECT_EQ(place().y, 40);
  EXPECT_EQ(place().direction, 0);
}

TEST_F(PartyPlacementTest, APlaceTheMapCannotHoldEndsTheGameAndLeavesThePartyWhereItWas) {
  const struct {
    const char* call;
    std::string message;
  } cases[] = {
      {"SetPartyPosition(5, 6, 1, 0)", "Error: SetPartyPosition() with layer 1, which the map does not have"},
      {"SetPartyPosition(5, 6, -1, 0)", "Error: SetPartyPosition() with layer -1, which the map does not have"},
      {"SetPartyPosition(5, 6, 0, 8)", "Error: SetPartyPosition() with direction 8, which is not 0 to 7"},
  };
  Enter(1, 100, 100);
  LoadGameScript(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    engine().ending = GameEnding();
    GameEval(c.call);
    EXPECT_EQ(engine().ending.Message(), c.message);
    EXPECT_EQ(Read(), "100,100,0,4");
  }
}

TEST_F(PartyTest, AMissingSpritesetLeavesThePartyAsItWas) {
  Enter(1, 100, 100);
  engine().AddPartyCharacter("nobody.rss");
  EXPECT_EQ(engine().ending.Message(), "FakeEngine could not load 'nobody.rss'");
  EXPECT_EQ(party().Members().size(), 1u);
}

}  // namespace
}  // namespace talvon::test
