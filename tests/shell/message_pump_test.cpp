#include "platform/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Input.h"
#include "platform/Platform.h"
#include "support/Events.h"

namespace talvon {
namespace {

TEST(PumpMessages, HandlesAtMostFiveMessagesPerCall) {
  Platform platform;
  test::StartEvents(platform.window);
  for (int i = 0; i < 6; ++i) test::PushMouseMotion(i, i);
  platform.pump.PumpMessages();
  EXPECT_EQ(test::PendingEvents(), 1);
  EXPECT_EQ(platform.input.GetMouseX(), 4);
  platform.pump.PumpMessages();
  EXPECT_EQ(test::PendingEvents(), 0);
  EXPECT_EQ(platform.input.GetMouseX(), 5);
}

TEST(HandleEvent, MousePositionComesFromTheUnsignedHalves) {
  Platform platform;
  platform.pump.HandleEvent(host::Event{host::EventType::kMouseMove, 0, 0x140, 0xF0});
  EXPECT_EQ(platform.input.GetMouseX(), 320);
  EXPECT_EQ(platform.input.GetMouseY(), 240);
}

TEST(MessagePumpDeathTest, AltF4EndsWithExitCodeZeroAfterTheExitHook) {
  Platform platform;
  // Everything happens in the dying child, so nothing is left queued here.
  test::StartEvents(platform.window);
  EXPECT_EXIT(
      {
        platform.pump.SetExitHook([] { fputs("hook ran\n", stderr); });
        test::PushKey(SDLK_F4, SDL_SCANCODE_F4, true, KMOD_LALT);
        platform.pump.PumpMessages();
      },
      testing::ExitedWithCode(0), "hook ran");
}

TEST(MessagePumpDeathTest, CtrlAltF4IsAnOrdinaryKey) {
  Platform platform;
  // The child reaches its own ending only if the chord did not end the runtime.
  test::StartEvents(platform.window);
  EXPECT_EXIT(
      {
        test::PushKey(SDLK_F4, SDL_SCANCODE_F4, true, KMOD_LCTRL | KMOD_LALT);
        platform.pump.PumpMessages();
        fprintf(stderr, "queued %d\n", platform.input.GetKey());
        std::_Exit(3);
      },
      testing::ExitedWithCode(3), "queued 5");  // KEY_F4
}

TEST(MessagePumpDeathTest, ClosingTheWindowTakesTheAltF4Path) {
  Platform platform;
  test::StartEvents(platform.window);
  EXPECT_EXIT(
      {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        platform.pump.PumpMessages();
      },
      testing::ExitedWithCode(0), "");
}

TEST(FatalErrorDeathTest, ShowsTheMessageAndEndsWithExitCodeOne) {
  Platform platform;
  EXPECT_EXIT(platform.pump.FatalError("Could not switch resolutions"), testing::ExitedWithCode(1),
              "Talvon: Could not switch resolutions");
  // A close request still pending goes with the destroyed window: the pump
  // inside FatalError must not take the Alt+F4 exit instead.
  test::StartEvents(platform.window);
  EXPECT_EXIT(
      {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        platform.pump.FatalError("Error: Could not load system font");
      },
      testing::ExitedWithCode(1), "Talvon: Error: Could not load system font");
}

}  // namespace
}  // namespace talvon
