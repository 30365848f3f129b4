// The clock, Delay, and keyboard and mouse input as scripts see them.
#include <string>

#include "ScriptTest.h"
#include "platform/Input.h"
#include "support/Events.h"

namespace talvon::test {
namespace {

// Scripts run through Eval against a clock and an event queue that the test controls, and each
// result comes back as text to compare. The fixture starts the events and the input before it
// loads an empty script, whose context then serves each Eval of a test. A test pushes events or
// installs a TestClock first, then evaluates code that must notice them.
class LibraryInputTest : public ScriptTest {
 protected:
  void SetUp() override {
    StartEvents(platform_.window);
    platform_.input.Init(settings_);
    script_ = Load("");
    ASSERT_TRUE(loaded_);
  }

  std::string Eval(const std::string& code) { return EvalText(*script_, code); }

  EngineSettings settings_;
  ScriptContextPtr script_;
};

// The low 31 bits are kept and bit 30 becomes the sign, so 1 << 30 reads as -1073741824 and
// 0xFFFFFFFF as -1.
TEST_F(LibraryInputTest, GetTimeIsTheClockAsA31BitInteger) {
  const struct {
    uint32_t clock;
    const char* seen;
  } cases[] = {
      {0, "0"}, {123456, "123456"}, {(1u << 30) - 1, "1073741823"}, {1u << 30, "-1073741824"}, {0xFFFFFFFFu, "-1"}};
  for (const auto& c : cases) {
    TestClock clock(platform_.clock, c.clock);
    EXPECT_EQ(Eval("GetTime()"), c.seen) << c.clock;
  }
}

TEST_F(LibraryInputTest, DelayWaitsItsCountByTheClock) {
  TestClock clock(platform_.clock, 5000, 1);
  // Each reading moves the clock by 1: one step from start to Delay's first reading, 30 for the
  // wait, one more to the last GetTime, 32 in all.
  EXPECT_EQ(Eval("var start = GetTime(); String(Delay(30)) + ' ' + (GetTime() - start)"), "undefined 32");
  // Past the clock's wrap the wait is just as long.
  TestClock wrapping(platform_.clock, 0xFFFFFFF0u, 1);
  EXPECT_EQ(Eval("var start = GetTime(); Delay(40); GetTime() - start"), "42");
}

TEST_F(LibraryInputTest, DelayOfZeroOrLessReturnsAtOnce) {
  for (const char* count : {"0", "-1", "-2147483648", "'soon'"}) {
    TestClock clock(platform_.clock, 777, 1000);
    EXPECT_EQ(Eval(std::string("Delay(") + count + "); 'back'"), "back") << count;
    // A second reading would mean that it had begun to wait. The count must stay signed:
    // -2147483648 taken as unsigned would wait 2147483648 ms.
    EXPECT_LE(clock.reads, 1) << count;
  }
}

TEST_F(LibraryInputTest, DelayPumpsMessagesWhileItWaits) {
  TapKey(SDLK_a, SDL_SCANCODE_A);
  TapKey(SDLK_b, SDL_SCANCODE_B);
  ASSERT_EQ(PendingEvents(), 4);
  TestClock clock(platform_.clock, 0, 1);
  Eval("Delay(5)");
  EXPECT_EQ(PendingEvents(), 0);
  // A tap is a press and a release, hence four events for two keys. Pumping must queue the keys
  // for GetKey, oldest first, and not discard them.
  EXPECT_EQ(Eval("[GetKey(), GetKey(), KeysLeft()].join()"), "29,30,0");
}

TEST_F(LibraryInputTest, KeysLeftSaysWhetherAnyKeyIsQueuedNotHowMany) {
  EXPECT_EQ(Eval("KeysLeft()"), "0");
  TapKey(SDLK_x, SDL_SCANCODE_X);
  TapKey(SDLK_y, SDL_SCANCODE_Y);
  TapKey(SDLK_F1, SDL_SCANCODE_F1);
  EXPECT_EQ(Eval("KeysLeft()"), "1");
  EXPECT_EQ(Eval("var k = GetKey(); k + ' ' + KeysLeft()"), "52 1");
  EXPECT_EQ(Eval("ClearKeyQueue(); KeysLeft()"), "0");
  TapKey(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK);
  EXPECT_EQ(Eval("GetKey()"), "-1");  // a key without an engine code
}

TEST_F(LibraryInputTest, KeyAndMouseQueriesSeeTheLatestEvents) {
  EXPECT_EQ(Eval("[AnyKeyPressed(), KeyPressed(KEY_SPACE)].join()"), "false,false");
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  // No Delay runs in between, so the queries must pump the pending events themselves. Codes that
  // match nothing held, such as 300 here or button -1 below, give false and no error.
  EXPECT_EQ(Eval("[AnyKeyPressed(), KeyPressed(KEY_SPACE), KeyPressed(KEY_ENTER), KeyPressed(300)].join()"),
            "true,true,false,false");
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
  EXPECT_EQ(Eval("KeyPressed(KEY_SPACE)"), "false");

  PushMouseMotion(120, 45);
  PushMouseButton(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(Eval("[GetMouseX(), GetMouseY(), MouseButtonPressed(0), MouseButtonPressed(2), "
                 "MouseButtonPressed(-1)].join()"),
            "120,45,true,false,false");
  PushMouseButton(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(Eval("MouseButtonPressed(0)"), "false");
}

}  // namespace
}  // namespace talvon::test
