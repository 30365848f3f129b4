// A running script never locks the window: the watchdog brings even an endless
// loop to the interrupt callback, which pumps the window's messages and checks
// the memory guard.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "ScriptTest.h"
#include "platform/Input.h"
#include "platform/MessagePump.h"
#include "platform/Termination.h"
#include "platform/host/Window.h"

namespace talvon::test {
namespace {

using ScriptWatchdogTest = ScriptTest;

class ScriptWatchdogDeathTest : public ScriptTest {
 protected:
  // The child of a death test starts afresh, with a watchdog thread of its own.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // Inside the dying child: a window, an exit hook that says it ran, and a
  // script that never calls the library; alarm() turns a hang into a failure.
  void LoopUntilTheWindowGoes(void (*ask_to_end)()) {
    StartEvents(platform_.window);
    ASSERT_TRUE(platform_.window.CreateMainWindow());
    platform_.pump.SetExitHook([] { std::fputs("exit hook ran\n", stderr); });
    alarm(20);
    ask_to_end();
    Load("while (true) {}\n");
  }
};

TEST_F(ScriptWatchdogDeathTest, AnEndlessLoopEndsAsAltF4WhenAskedToEnd) {
  const struct {
    const char* name;
    void (*ask_to_end)();
  } cases[] = {
      {"window closed",
       [] {
         SDL_Event quit{};
         quit.type = SDL_QUIT;
         SDL_PushEvent(&quit);
       }},
      {"Alt+F4", [] { PushKey(SDLK_F4, SDL_SCANCODE_F4, true, KMOD_LALT); }},
      {"SIGTERM",
       [] {
         InstallTerminationHandlers();
         std::raise(SIGTERM);
       }},
      {"SIGINT",
       [] {
         InstallTerminationHandlers();
         std::raise(SIGINT);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(LoopUntilTheWindowGoes(c.ask_to_end), testing::ExitedWithCode(0), "exit hook ran");
  }
}

// Keys typed while a script computes reach the key queue during the loop, in
// the order they were typed, none lost; nothing else of the library runs.
TEST_F(ScriptWatchdogTest, KeysTypedDuringALongLoopArriveInOrder) {
  StartEvents(platform_.window);
  const SDL_Keycode keys[] = {SDLK_a, SDLK_s, SDLK_d, SDLK_f, SDLK_j, SDLK_k, SDLK_l, SDLK_q, SDLK_w, SDLK_e};
  std::thread typist([&keys] {
    for (int round = 0; round < 3; ++round) {
      for (SDL_Keycode key : keys) {
        const SDL_Scancode code = SDL_GetScancodeFromKey(key);
        PushKey(key, code, true);
        PushKey(key, code, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
    }
  });
  ScriptContextPtr script = Load("var start = GetTime();\nwhile (GetTime() - start < 1000) {}\n");
  typist.join();
  ASSERT_FALSE(script->HasError()) << script->BuildErrorText();
  EXPECT_EQ(PendingEvents(), 0);  // handled inside the loop, not by GetKey below
  std::string typed;              // engine key codes 29 to 54 are A to Z
  while (platform_.input.AreKeysLeft()) typed += static_cast<char>('a' + platform_.input.GetKey() - 29);
  EXPECT_EQ(typed, "asdfjklqweasdfjklqweasdfjklqwe");
}

}  // namespace
}  // namespace talvon::test
