#include "platform/Input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "platform/host/Window.h"
#include "support/Events.h"

namespace talvon {
namespace {

using test::PushKey;
using test::TapKey;

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    test::StartEvents(platform_.window);
    input_.Init(settings_);
  }

  EngineSettings settings_;
  Platform platform_;
  Input& input_ = platform_.input;
};

TEST(KeyTable, MapsEngineCodesInStep) {
  const struct {
    int code, vk;
  } cases[] = {{1, 27},  {6, 116}, {13, 123}, {14, 192}, {15, 48}, {24, 57}, {29, 65},
               {31, 67}, {54, 90}, {55, 16},  {58, 32},  {67, 13}, {74, 38}, {75, 39},
               {76, 40}, {77, 37}, {0, 0},    {78, 0},   {255, 0}, {-1, 0},  {256, 0}};
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyOf(c.code), c.vk) << "engine code " << c.code;
}

TEST_F(InputTest, QueuedKeysComeOutAsEngineCodesOrMinusOne) {
  TapKey(SDLK_a, SDL_SCANCODE_A);
  TapKey(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK);
  TapKey(SDLK_KP_5, SDL_SCANCODE_KP_5);
  TapKey(SDLK_F5, SDL_SCANCODE_F5);
  EXPECT_EQ(input_.GetKey(), 29);
  EXPECT_EQ(input_.GetKey(), -1);  // Caps Lock has no engine code
  EXPECT_EQ(input_.GetKey(), -1);  // nor has the keypad
  EXPECT_EQ(input_.GetKey(), 6);
  EXPECT_FALSE(input_.AreKeysLeft());
}

TEST_F(InputTest, SystemKeysAreNeverPressedOrQueued) {
  TapKey(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
  TapKey(SDLK_F10, SDL_SCANCODE_F10);
  PushKey(SDLK_x, SDL_SCANCODE_X, true, KMOD_LALT);  // pressed while Alt is held
  input_.Update();
  EXPECT_FALSE(input_.AreKeysLeft());
  EXPECT_FALSE(input_.IsKeyPressed(57));  // KEY_ALT
  EXPECT_FALSE(input_.IsKeyPressed(11));  // KEY_F10
  EXPECT_FALSE(input_.IsKeyPressed(52));  // KEY_X
  EXPECT_FALSE(input_.IsAnyKeyPressed());
}

// AltGr reaches the window as Ctrl+Alt: a player typing with it must get
// every key, so only Alt without Ctrl makes a system key.
TEST_F(InputTest, CtrlAltChordsAreOrdinaryKeys) {
  for (const Uint16 modifiers : {KMOD_LCTRL | KMOD_LALT, KMOD_RCTRL | KMOD_RALT}) {
    PushKey(SDLK_q, SDL_SCANCODE_Q, true, modifiers);
    input_.Update();
    EXPECT_TRUE(input_.IsKeyPressed(45)) << modifiers;  // KEY_Q
    ASSERT_TRUE(input_.AreKeysLeft()) << modifiers;
    EXPECT_EQ(input_.GetKey(), 45) << modifiers;
    PushKey(SDLK_q, SDL_SCANCODE_Q, false, modifiers);
    input_.Update();
    EXPECT_FALSE(input_.IsKeyPressed(45)) << modifiers;
  }
}

TEST_F(InputTest, KeyStateIsAsOfTheLastUpdate) {
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  platform_.pump.PumpMessages();
  EXPECT_FALSE(input_.IsKeyPressed(58));
  input_.Update();
  EXPECT_TRUE(input_.IsKeyPressed(58));
  EXPECT_TRUE(input_.IsAnyKeyPressed());
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
  input_.Update();
  EXPECT_FALSE(input_.IsKeyPressed(58));

  EXPECT_FALSE(input_.IsKeyPressed(0));
  EXPECT_FALSE(input_.IsKeyPressed(78));
}

int pumps = 0;
void CountPump() { ++pumps; }

// Reading the window's events is most of a poll's cost: polls read them at
// most every millisecond, and between reads answer from the state as of the
// last, yet a message already queued is taken at the next poll.
TEST_F(InputTest, PollsReadEventsAtMostEveryMillisecondButTakeQueuedOnesAtOnce) {
  using Clock = std::chrono::steady_clock;
  pumps = 0;
  platform_.pump.SetPumpHook(CountPump);
  int polls = 0;
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(5)) {
    input_.IsKeyPressed(58);
    ++polls;
  }
  const double elapsed_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const int reads = pumps;
  input_.Update();
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  input_.Update();
  const bool seen = input_.IsKeyPressed(58);
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
  input_.Update();
  platform_.pump.SetPumpHook(nullptr);
  EXPECT_GT(polls, 2 * (elapsed_ms + 1));
  EXPECT_GE(reads, 1);
  EXPECT_LE(reads, elapsed_ms + 1);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(input_.IsKeyPressed(58));
}

// Closing forgets what was held or queued, and ends only what opening
// started: closed again and again, SDL's events still arrive.
TEST_F(InputTest, ClosingForgetsKeysAndEndsOnlyWhatOpeningStarted) {
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);  // never released
  input_.Update();
  ASSERT_TRUE(input_.IsKeyPressed(58));
  for (int i = 0; i < 10; ++i) input_.Close();
  input_.Init(settings_);
  input_.Update();
  EXPECT_FALSE(input_.IsKeyPressed(58));
  EXPECT_FALSE(input_.AreKeysLeft());
  TapKey(SDLK_a, SDL_SCANCODE_A);
  ASSERT_TRUE(input_.AreKeysLeft());
  EXPECT_EQ(input_.GetKey(), 29);
}

// A tap shorter than a frame (down and up between two updates) is queued
// once; with taps latched it also reads as pressed at the next update only.
TEST_F(InputTest, ATapBetweenTwoUpdatesIsSeenAtTheNextOneOnlyWhenLatched) {
  for (const bool latch : {false, true}) {
    SCOPED_TRACE(latch ? "latched" : "not latched");
    input_.LatchTaps(latch);
    TapKey(SDLK_b, SDL_SCANCODE_B);
    platform_.pump.PumpMessages();
    EXPECT_FALSE(input_.IsKeyPressed(30));  // not before the update
    input_.Update();
    EXPECT_EQ(input_.IsKeyPressed(30), latch);
    EXPECT_EQ(input_.IsAnyKeyPressed(), latch);
    input_.Update();
    EXPECT_FALSE(input_.IsKeyPressed(30));
    EXPECT_FALSE(input_.IsAnyKeyPressed());
    EXPECT_EQ(input_.GetKey(), 30);
    EXPECT_FALSE(input_.AreKeysLeft());

    // A tap taken from the queue first (a menu closed with Escape) is not
    // pressed again at the next update.
    TapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(input_.GetKey(), 1);
    input_.Update();
    EXPECT_FALSE(input_.IsKeyPressed(1));
  }
  // An input opened again latches nothing.
  input_.Close();
  input_.Init(settings_);
  TapKey(SDLK_b, SDL_SCANCODE_B);
  input_.Update();
  EXPECT_FALSE(input_.IsKeyPressed(30));
}

TEST_F(InputTest, AutoRepeatQueuesAgainAndClearEmpties) {
  for (int i = 0; i < 3; ++i) PushKey(SDLK_z, SDL_SCANCODE_Z, true);
  EXPECT_TRUE(input_.AreKeysLeft());
  input_.ClearKeyQueue();
  EXPECT_FALSE(input_.AreKeysLeft());
  for (int i = 0; i < 3; ++i) PushKey(SDLK_z, SDL_SCANCODE_Z, true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(input_.GetKey(), 54);
  PushKey(SDLK_z, SDL_SCANCODE_Z, false);  // key state is program-wide: leave it released
  input_.Update();
}

// A game that never reads its keys keeps the first 65536; later ones are dropped.
TEST_F(InputTest, TheQueueHoldsAtMost65536Keys) {
  for (int i = 0; i < 65536; ++i) input_.OnKeyDown('A');
  input_.OnKeyDown('B');
  input_.OnKeyUp('A');
  input_.OnKeyUp('B');
  int keys = 0, others = 0;
  while (input_.AreKeysLeft()) {
    others += input_.GetKey() != 29;  // KEY_A
    ++keys;
  }
  EXPECT_EQ(keys, 65536);
  EXPECT_EQ(others, 0);
}

// SDL's wait queues sentinel events of its own that taking messages never
// removes: a game polling its keys while nothing happened filled SDL's queue
// with them, and every look at the queue walked them all (a soak's busy
// frames went 7 times slower). SDL_PollEvent stops at the first sentinel, so
// it shows whether one was left in front of a message.
TEST_F(InputTest, WaitingForMessagesLeavesNoSentinelBehind) {
  for (int i = 0; i < 5; ++i) platform_.window.WaitForEvent(20);
  SDL_Event pushed{};
  pushed.type = SDL_USEREVENT;
  ASSERT_EQ(SDL_PushEvent(&pushed), 1);
  SDL_Event taken{};
  EXPECT_EQ(SDL_PollEvent(&taken), 1);
  EXPECT_EQ(taken.type, static_cast<Uint32>(SDL_USEREVENT));
}

TEST_F(InputTest, MouseIsLive) {
  test::PushMouseMotion(300, 7);
  test::PushMouseButton(SDL_BUTTON_RIGHT, true);
  platform_.pump.PumpMessages();
  EXPECT_EQ(input_.GetMouseX(), 300);
  EXPECT_EQ(input_.GetMouseY(), 7);
  EXPECT_TRUE(input_.IsMouseButtonPressed(2));
  EXPECT_FALSE(input_.IsMouseButtonPressed(0));
  EXPECT_FALSE(input_.IsMouseButtonPressed(3));
  test::PushMouseButton(SDL_BUTTON_RIGHT, false);
  platform_.pump.PumpMessages();
  EXPECT_FALSE(input_.IsMouseButtonPressed(2));
}

// The keyboard still moves: no stick reads as pressed.
TEST(Joystick, SwitchedOnWithNoneAttachedStartsWithoutOneSayingSo) {
  Platform platform;
  test::StartEvents(platform.window);
  EngineSettings settings;
  settings.joystick = 1;
  testing::internal::CaptureStderr();
  platform.input.Init(settings);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(output, "No joysticks detected.  Starting without one (disable joystick support in talvon-config)\n");
  platform.input.OnKeyDown(VirtualKeyOf(kKeyLeft));
  platform.input.Update();
  EXPECT_TRUE(platform.input.IsKeyPressed(kKeyLeft));
  EXPECT_FALSE(platform.input.IsKeyPressed(kKeyRight));
  platform.input.Close();
}

TEST(Joystick, StickPressesArrowKeys) {
  Platform platform;
  test::StartEvents(platform.window);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 0, 0);
  ASSERT_GE(index, 0);
  EngineSettings settings;
  settings.joystick = 1;
  platform.input.Init(settings);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);

  const struct {
    Sint16 x, y;
    bool up, right, down, left;
  } cases[] = {{-32768, 0, false, false, false, true},
               {32767, 0, false, true, false, false},
               {0, -32768, true, false, false, false},
               {0, 32767, false, false, true, false},
               {-8000, 8000, false, false, false, false}};  // inside the middle half
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualAxis(stick, 0, c.x);
    SDL_JoystickSetVirtualAxis(stick, 1, c.y);
    platform.input.Update();
    EXPECT_EQ(platform.input.IsKeyPressed(kKeyUp), c.up) << c.x << "," << c.y;
    EXPECT_EQ(platform.input.IsKeyPressed(kKeyRight), c.right) << c.x << "," << c.y;
    EXPECT_EQ(platform.input.IsKeyPressed(kKeyDown), c.down) << c.x << "," << c.y;
    EXPECT_EQ(platform.input.IsKeyPressed(kKeyLeft), c.left) << c.x << "," << c.y;
    EXPECT_EQ(platform.input.IsAnyKeyPressed(), c.up || c.right || c.down || c.left);
  }
  platform.input.Close();
  // Leaves no joystick behind for the tests that expect none.
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// A virtual gamepad: its buttons and axes are numbered as SDL's game
// controller names them.
class GamepadTest : public InputTest {
 protected:
  void Attach() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index_);
    ASSERT_NE(pad_, nullptr);
    platform_.pump.PumpMessages();  // the plug-in message opens it
  }
  void TearDown() override {
    if (pad_) SDL_JoystickClose(pad_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    InputTest::TearDown();
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
    platform_.pump.PumpMessages();
  }
  // Which of up, right, down and left are pressed. SDL reads a pad's stick
  // as it reads the window's events, which a poll does at most every
  // millisecond: the pump makes this one see the stick as just set.
  std::vector<bool> Arrows() {
    platform_.pump.PumpMessages();
    input_.Update();
    return {input_.IsKeyPressed(kKeyUp), input_.IsKeyPressed(kKeyRight), input_.IsKeyPressed(kKeyDown),
            input_.IsKeyPressed(kKeyLeft)};
  }

  int index_ = -1;
  SDL_Joystick* pad_ = nullptr;
};

TEST_F(GamepadTest, PluggedInWithoutTheJoystickSwitchTheDpadAndLeftStickSteer) {
  ASSERT_EQ(settings_.joystick, 0);
  Attach();
  using Keys = std::vector<bool>;
  EXPECT_EQ(Arrows(), (Keys{false, false, false, false}));
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(Arrows(), (Keys{true, false, false, false}));
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(Arrows(), (Keys{false, false, false, true}));
  // The d-pad wins over the stick on its own axis; the other axis is the stick's.
  SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_EQ(Arrows(), (Keys{false, false, true, true}));
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(Arrows(), (Keys{false, true, true, false}));
  EXPECT_TRUE(input_.IsAnyKeyPressed());
  SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, -8000);    // inside the middle half
  SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX, -32768);  // not a steering stick
  EXPECT_EQ(Arrows(), (Keys{false, true, false, false}));

  // Pulled out, it steers no more.
  SDL_JoystickClose(pad_);
  pad_ = nullptr;
  SDL_JoystickDetachVirtual(index_);
  index_ = -1;
  platform_.pump.PumpMessages();
  EXPECT_EQ(Arrows(), (Keys{false, false, false, false}));
}

TEST_F(GamepadTest, SouthIsEnterAndEastIsEscape) {
  Attach();
  Button(SDL_CONTROLLER_BUTTON_A, true);
  input_.Update();
  EXPECT_TRUE(input_.IsKeyPressed(67));
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Button(SDL_CONTROLLER_BUTTON_B, true);
  Button(SDL_CONTROLLER_BUTTON_B, false);
  Button(SDL_CONTROLLER_BUTTON_X, true);  // no key
  Button(SDL_CONTROLLER_BUTTON_X, false);
  input_.Update();
  EXPECT_FALSE(input_.IsKeyPressed(67));
  EXPECT_FALSE(input_.IsKeyPressed(1));  // the east button's tap shows only in the queue
  input_.Update();
  EXPECT_FALSE(input_.IsAnyKeyPressed());
  EXPECT_EQ(input_.GetKey(), 67);  // KEY_ENTER
  EXPECT_EQ(input_.GetKey(), 1);   // KEY_ESCAPE
  EXPECT_FALSE(input_.AreKeysLeft());
}

}  // namespace
}  // namespace talvon
