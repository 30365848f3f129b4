// SIGTERM and SIGINT end the runtime from the next pump, as closing the window
// does; a second signal ends it at once.
#include "platform/Termination.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "platform/MessagePump.h"
#include "platform/host/Window.h"
#include "support/Events.h"

namespace talvon {
namespace {

// Inside the dying child: handlers, a window and an exit hook that says it ran.
void StartWindowWithHandlers(Platform& platform) {
  test::StartEvents(platform.window);
  InstallTerminationHandlers();
  if (!platform.window.CreateMainWindow()) std::_Exit(3);
  platform.pump.SetExitHook([] { std::fputs("exit hook ran\n", stderr); });
}

TEST(TerminationDeathTest, ASignalEndsTheRuntimeAtTheNextPumpAsAltF4) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          Platform platform;
          StartWindowWithHandlers(platform);
          std::raise(signal);
          std::fputs("handler returned\n", stderr);
          platform.pump.PumpMessages();
          std::fputs("pump returned\n", stderr);
        },
        testing::ExitedWithCode(0), "handler returned\nexit hook ran\n$");
  }
}

TEST(TerminationDeathTest, ASecondSignalEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        Platform platform;
        StartWindowWithHandlers(platform);
        std::raise(SIGTERM);
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "");
}

// The window is already gone: the fatal error's own exit stands.
TEST(TerminationDeathTest, AFatalErrorIsNotTurnedIntoAnAltF4Exit) {
  EXPECT_EXIT(
      {
        Platform platform;
        StartWindowWithHandlers(platform);
        std::raise(SIGTERM);
        platform.pump.FatalError("Error: Could not load system font");
      },
      testing::ExitedWithCode(1), "Talvon: Error: Could not load system font");
}

// What the fatal error's box needs, as nothing pumps while it is up: once
// armed, a signal ends the process in the handler with the fatal exit code,
// also when an earlier signal was only recorded (and used up the handler).
TEST(TerminationDeathTest, OnceArmedASignalEndsTheProcessAtOnceWithTheExitCode) {
  for (int signal : {SIGTERM, SIGINT}) {
    for (int earlier : {0, 1}) {
      SCOPED_TRACE(testing::Message() << signal << " after " << earlier);
      EXPECT_EXIT(
          {
            InstallTerminationHandlers();
            if (earlier) std::raise(SIGTERM);
            std::fprintf(stderr, "a signal came already: %d\n", EndAtOnceOnTermination(1));
            std::raise(signal);
            std::fputs("handler returned\n", stderr);
            std::_Exit(5);
          },
          testing::ExitedWithCode(1), std::string("^a signal came already: ") + (earlier ? "1" : "0") + "\n$");
    }
  }
}

}  // namespace
}  // namespace talvon
