// Persons that live, as a game's scripts drive them through the map
// engine's loop: their command queues and speed, what obstructs them and
// what they obstruct, following, their update, talk and touch functions,
// the camera on them, and the party moved by its own commands. The game
// script sets them up at its top level, with the map already entered.
#include <algorithm>
#include <cmath>

#include "MapEngineTest.h"

namespace talvon::test {
namespace {

constexpr int kKeySpace = 58;

class PersonTest : public MapEngineTest {
 protected:
  // A 40 x 30 field with a wall along cell column 10 (x 160 to 175), the
  // party of `members` heroes starting at (x, y) facing right.
  void Enter(int members, uint16_t x, uint16_t y, std::vector<MapEntityFixture> entities = {},
             const std::string& script = "") {
    MapFixture map = FieldMap(40, 30, x, y);
    map.start_direction = 2;
    for (int row = 0; row < 30; ++row) map.layers[0].cells[row * 40 + 10] = kWall;
    map.entities = std::move(entities);
    map.script = script;
    WriteMap("field.rmp", map);
    for (int i = 0; i < members; ++i) engine().AddPartyCharacter("hero.rss");
    engine().ChangeMap("field.rmp");
    ASSERT_TRUE(map_engine().IsMapLoaded()) << engine().ending.Message();
  }
  const MapPerson& Person(const std::string& name) {
    const MapPerson* person = map_engine().GetObjects().FindPerson(name);
    EXPECT_NE(person, nullptr) << name;
    static const MapPerson none;
    return person ? *person : none;
  }
  static MapEntityFixture NamedPersonAt(uint16_t x, uint16_t y, const std::string& name) {
    MapEntityFixture person = PersonAt(x, y, "hero.rss", 4);
    person.person_strings[0] = name;
    return person;
  }
};

TEST_F(PersonTest, CommandsRunInOrderAtThePersonsSpeed) {
  Enter(1, 300, 300);
  RunFrames(
      60,
      "var called = [];\n"
      "CreatePerson('guard', 'hero.rss', 100, 100, 0);\n"
      "SetPersonSpeed('guard', 0.5);\n"
      "QueuePersonCommand('guard', COMMAND_STEP, DIRECTION_RIGHT, 10);\n"
      "QueuePersonCommand('guard', COMMAND_FACE, DIRECTION_UP);\n"
      "QueuePersonCommand('guard', COMMAND_WAIT, 5);\n"
      "QueuePersonCommand('guard', COMMAND_CALL, function (name) { called.push(name + '@' + frames); });\n"
      "QueuePersonCommand('guard', COMMAND_STEP_TILE, DIRECTION_DOWN);\n"
      "function at20() { if (frames == 20) called.push(GetPersonX('guard') + ',' + GetPersonDirection('guard')); }\n"
      "AddFrameHook(1, 'at20');\n");
  // Half a pixel a frame: the 10 pixels take 20 frames; the wait counts the
  // 20th and four more; the call comes in the 25th; a tile down takes 32.
  // (A hook added by the script runs before the one that counts frames.)
  EXPECT_EQ(GameEval("called.join(' ')"), "110,0 guard@25");
  EXPECT_EQ(Person("guard").place.x, 110);
  EXPECT_EQ(Person("guard").place.y, 116);
  EXPECT_EQ(Person("guard").place.direction, 4);
  EXPECT_EQ(GameEval("IsCommandQueueEmpty('guard')"), "true");
  EXPECT_EQ(GameEval("GetPersonSpeed('guard')"), "0.5");
  EXPECT_NE(Person("guard").frame, 0);  // it walked its animation
}

TEST_F(PersonTest, PersonsAreStoppedByWallsThePartyAndEachOtherButNotWhenPassingThrough) {
  // Bases are 16 pixels wide, from x - 7 to x + 8.
  const struct {
    const char* what;
    std::string setup;
    int x;  // where the walker is after 100 frames at 2 pixels a frame
  } cases[] = {
      {"a wall, the map's own person on the way blocking nobody", "", 151},
      {"the party", "SetPartyPosition(120, 100, 0, 6);", 104},
      {"an obstructive person", "CreatePerson('post', 'hero.rss', 100, 100, 0);", 84},
      {"nothing, passing through", "SetPartyPosition(120, 100, 0, 6); SetPersonPassThrough('walker', true);", 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(1, 300, 300, {NamedPersonAt(60, 100, "statue")});
    RunFrames(100, "CreatePerson('walker', 'hero.rss', 40, 100, 0);\nSetPersonSpeed('walker', 2);\n" + c.setup +
                       "\nQueuePersonCommand('walker', COMMAND_STEP, DIRECTION_RIGHT, 200);\n");
    EXPECT_EQ(Person("walker").place.x, c.x);
    EXPECT_EQ(engine().ending.Message(), "");
    engine().ChangeMap("");
  }
}

TEST_F(PersonTest, ThePartyIsStoppedByObstructivePersonsOnly) {
  for (const bool obstructive : {true, false}) {
    SCOPED_TRACE(obstructive);
    Enter(1, 100, 100, {NamedPersonAt(140, 200, "villager")});
    Hold(kKeyRight);
    RunFrames(60, std::string("SetPersonY('villager', 100);\n") + "SetPersonObstructive('villager', " +
                      (obstructive ? "true" : "false") + ");\n");
    Release();
    EXPECT_EQ(place().x, obstructive ? 124 : 151);  // else only the wall stops it
    engine().ChangeMap("");
  }
}

TEST_F(PersonTest, AFollowerWalksToWithinItsDistanceOfItsLeaderAndStops) {
  Enter(1, 200, 100);
  RunFrames(200,
            "CreatePerson('dog', 'hero.rss', 300, 160, 0);\n"
            "SetPersonFollow('dog', '', 24);\n");
  const MapPerson& dog = Person("dog");
  const double distance = std::hypot(dog.place.x - 200.0, dog.place.y - 100.0);
  EXPECT_LE(distance, 24);
  EXPECT_GT(distance, 22);
  EXPECT_EQ(GameEval("GetPersonDistance('dog', '') <= 24"), "true");
}

TEST_F(PersonTest, UpdateRunsEachFrameTalkOncePerPressAndTouchAsContactBegins) {
  // The leader at (100, 100) facing right reaches 9 pixels beyond its
  // position: a base from x - 7 lies there when x is 116.
  Enter(1, 100, 100);
  Hold(kKeySpace);
  RunFrames(30,
            "var log = [];\n"
            "CreatePerson('sage', 'hero.rss', 116, 100, 0);\n"
            "CreatePerson('cat', 'hero.rss', 116, 130, 0);\n"
            "var updates = 0;\n"
            "SetPersonScript('sage', PERSON_UPDATE, function () { ++updates; });\n"
            "SetPersonScript('sage', PERSON_TALK, function (n) { log.push('talk ' + n + ' ' + frames); });\n"
            "SetPersonScript('sage', PERSON_TOUCH, function (n) { log.push('touch ' + n + ' ' + frames); });\n"
            "SetPersonScript('cat', PERSON_TOUCH, function (n) { log.push('touch ' + n + ' ' + frames); });\n"
            "QueuePersonCommand('cat', COMMAND_WAIT, 10);\n"
            "QueuePersonCommand('cat', COMMAND_STEP, DIRECTION_UP, 14);\n");
  Release();
  // The cat's base reaches a point 9 pixels below and right of the leader
  // at y 116, after its wait and 14 steps, against the sage's base above.
  EXPECT_EQ(GameEval("log.join(', ')"), "talk sage 1, touch sage 1, touch cat 24");
  EXPECT_EQ(GameEval("updates"), "30");
}

TEST_F(PersonTest, TheKeysOfALockedPartyDoNothingWhileItsCommandsWalkItInLine) {
  Enter(3, 100, 100);
  Hold(kKeyDown);
  Hold(kKeySpace);
  RunFrames(40,
            "var talked = false;\n"
            "CreatePerson('sage', 'hero.rss', 116, 100, 0);\n"
            "SetPersonScript('sage', PERSON_TALK, function () { talked = true; });\n"
            "SetPersonObstructive('sage', false);\n"
            "SetPartyInputLocked(true);\n"
            "QueuePersonCommand('', COMMAND_STEP, DIRECTION_RIGHT, 32);\n"
            "QueuePersonCommand('', COMMAND_FACE, DIRECTION_LEFT);\n");
  Release();
  EXPECT_EQ(place().x, 132);
  EXPECT_EQ(place().y, 100);
  EXPECT_EQ(place().direction, 6);
  EXPECT_EQ(party().Members()[1].place.x, 116);
  EXPECT_EQ(party().Members()[2].place.x, 100);
  EXPECT_EQ(GameEval("IsCommandQueueEmpty('') + ' ' + IsPartyInputLocked() + ' ' + talked"), "true true false");
}

TEST_F(PersonTest, SetPartyPositionLinesUpTheFollowersAndFiresNoTriggerUntilTheLeaderSteps) {
  WriteScript("field.js", "function Step() { PlaySound('fired'); }\n");
  Enter(3, 300, 300, {TriggerAt(100, 100, "Step")}, "field.js");
  engine().SetPartyPlace(PartyPlace{2, 100, 100, 0}, true);
  EXPECT_EQ(party().Members()[1].place.x, 84);
  EXPECT_EQ(party().Members()[2].place.x, 68);
  EXPECT_EQ(party().Members()[2].place.y, 100);
  RunFrames(5);
  EXPECT_EQ(map_engine().GetObjects().Persons().size(), 0u);
  Hold(kKeyRight);
  RunFrames(20);  // off the trigger's tile at x 112
  Release();
  Hold(kKeyLeft);
  RunFrames(20);  // and back onto it
  Release();
  EXPECT_EQ(place().x, 100);
  EXPECT_EQ(std::count(engine().calls.begin(), engine().calls.end(), "PlaySound(fired)"), 1);
}

TEST_F(PersonTest, TheCameraFollowsAPersonUntilItGoesOrStaysWhereTheScriptPutsIt) {
  Enter(1, 100, 100);
  RunFrames(30,
            "var seen = [];\n"
            "CreatePerson('bird', 'hero.rss', 300, 200, 0);\n"
            "AttachCamera('bird');\n"
            "QueuePersonCommand('bird', COMMAND_STEP, DIRECTION_RIGHT, 10);\n"
            "function look() {\n"
            "  var bird = DoesPersonExist('bird') ? MapToScreenX(GetPersonX('bird')) : '-';\n"
            "  seen.push(GetCameraX() + ',' + GetCameraY() + ':' + bird);\n"
            "  if (frames == 10) DestroyPerson('bird');\n"
            "  if (frames == 20) SetCameraPosition(400, 300);\n"
            "}\n"
            "AddFrameHook(1, 'look');\n");
  // The hook runs before the frames are counted: seen[k] is frame k + 1's.
  EXPECT_EQ(GameEval("[seen[0], seen[9]].join(' ')"), "300,200:160 309,200:160");  // the bird at the centre
  EXPECT_EQ(GameEval("seen[11]"), "160,120:-");                                    // on the party, clamped to the map
  EXPECT_EQ(GameEval("GetCameraX() + ',' + GetCameraY()"), "400,300");
}

TEST_F(PersonTest, PersonsAndTheirFunctionsGoWithTheMapAndCanBeFoundByName) {
  WriteScript("field.js",
              "function EnterMap() { CreatePerson('ghost', 'hero.rss', 50, 50, 0);\n"
              "  SetPersonScript('ghost', PERSON_UPDATE, function () {\n"
              "    if (GetPartyX() == 100) ChangeMap('field.rmp'); }); }\n");
  Enter(1, 100, 100, {NamedPersonAt(30, 30, "elder")}, "field.js");
  EXPECT_EQ(map_engine().GetObjects().Persons().size(), 2u);
  EXPECT_EQ(Person("elder").place.x, 30);
  RunFrames(3,
            "var list = GetPersonList().join(' ');\n"
            "var at = GetPersonAt(30, 30, 0) + ' ' + GetPersonAt(0, 0, 0);\n"
            "function move() { if (frames == 1) SetPartyPosition(120, 100, 0, 2); }\n"
            "AddFrameHook(1, 'move');\n");
  // In the first frame the ghost's update enters the map again: a new elder
  // and ghost, the old ghost's function gone with its map. From the second
  // the party stands elsewhere.
  EXPECT_EQ(GameEval("list + ' / ' + at"), "elder ghost / elder null");
  EXPECT_EQ(std::count(engine().calls.begin(), engine().calls.end(), "ChangeMap(field.rmp)"), 2);
  EXPECT_EQ(engine().ending.Message(), "");
  EXPECT_EQ(map_engine().GetObjects().Persons().size(), 2u);
  EXPECT_EQ(engine().spritesets.GetReferenceCount("hero.rss"), 3);  // the party's and the two persons'
}

// A script draws a spriteset's frames from the cache the party and the map
// share; what it draws stays loaded until the game ends, however often drawn.
TEST_F(PersonTest, DrawSpritesetFrameDrawsFromTheCacheThePartyShares) {
  Enter(1, 100, 100);
  const SpritesetCache& cache = engine().spritesets;
  LoadGameScript(0);
  GameEval(
      "DrawSpritesetFrame('hero.rss', DIRECTION_LEFT, 1, 10, 20);"
      "DrawSpritesetFrame('hero.rss', 6, 3, 40, 20);"   // frame 3 of two is frame 1
      "DrawSpritesetFrame('hero.rss', 8, 0, 70, 20)");  // a direction it lacks
  EXPECT_EQ(driver_.Pixel(10, 20), CharacterColor(6, 1));
  EXPECT_EQ(driver_.Pixel(25, 35), CharacterColor(6, 1));
  EXPECT_EQ(driver_.Pixel(40, 20), CharacterColor(6, 1));
  EXPECT_EQ(driver_.Pixel(70, 20), kOpaqueBlack);
  EXPECT_EQ(cache.GetEntryCount(), 1);
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 2);  // the leader's and the script's
  engine().ClearParty();
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 1);

  // Late frames draw nothing; the spriteset is kept all the same.
  game_script_->Pacing().frameOnTime = false;
  GameEval("DrawSpritesetFrame('hero.rss', 0, 0, 100, 100)");
  EXPECT_EQ(driver_.Pixel(100, 100), kOpaqueBlack);
  game_script_->Pacing().frameOnTime = true;

  EXPECT_EQ(GameEval("DrawSpritesetFrame('ghost.rss', 0, 0, 0, 0); 'went on'"), "went on");
  EXPECT_EQ(engine().ending.Message(), "Error: Cannot load spriteset 'ghost.rss'");
  EXPECT_EQ(cache.GetEntryCount(), 1);
}

TEST_F(PersonTest, WrongNamesAndValuesEndTheGameSayingWhat) {
  const struct {
    std::string call;
    std::string message;
  } cases[] = {
      {"GetPersonX('nobody')", "Error: GetPersonX() with person 'nobody', which the map does not have"},
      {"CreatePerson('a', 'hero.rss', 0, 0, 0); CreatePerson('a', 'hero.rss', 0, 0, 0)",
       "Error: CreatePerson() with name 'a', which a person already has"},
      {"CreatePerson('', 'hero.rss', 0, 0, 0)", "Error: CreatePerson() with name '', which names the party"},
      {"CreatePerson('a', 'hero.rss', 0, 0, 3)", "Error: CreatePerson() with layer 3, which the map does not have"},
      {"CreatePerson('a', 'none.rss', 0, 0, 0)", "Error: Cannot load spriteset 'none.rss'"},
      {"CreatePerson('a', 'hero.rss', 0, 0, 0); SetPersonDirection('a', 8)",
       "Error: SetPersonDirection() with direction 8, which is not 0 to 7"},
      {"CreatePerson('a', 'hero.rss', 0, 0, 0); QueuePersonCommand('a', 9, 0)",
       "Error: QueuePersonCommand() with command 9, which is not a command"},
      {"QueuePersonCommand('', COMMAND_STEP, -1)",
       "Error: QueuePersonCommand() with direction -1, which is not 0 to 7"},
      {"CreatePerson('a', 'hero.rss', 0, 0, 0); SetPersonScript('a', 3, null)",
       "Error: SetPersonScript() with event 3, which is not an event"},
      {"CreatePerson('a', 'hero.rss', 0, 0, 0); SetPersonFollow('a', 'b', 0)",
       "Error: SetPersonFollow() with person 'b', which the map does not have"},
      {"AttachCamera('b')", "Error: AttachCamera() with person 'b', which the map does not have"},
      {"CreatePerson('a', 'hero.rss', 0, 0)", "CreatePerson called with less than 5 parameters"},
      {"QueuePersonCommand('', COMMAND_CALL, 5)",
       "TypeError: QueuePersonCommand: the function argument must be a function"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    Enter(1, 100, 100);
    LoadGameScript(0, c.call + ";\n");
    EXPECT_NE(engine().ending.Message().find(c.message), std::string::npos) << "[" << engine().ending.Message() << "]";
    engine().ending = GameEnding();
    engine().ChangeMap("");
    engine().ClearParty();
  }
}

}  // namespace
}  // namespace talvon::test
