// Compiled into every test program: the headless SDL drivers and the
// sanitizers' options, for the test itself and for the runtimes it starts;
// the player's XDG directories in a directory of the program's own, so that
// no test reads or writes the machine's player's; a fresh recording driver
// for every test, so that tests pass in any order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/RecordingDriver.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_options() { return "suppressions=" TALVON_LSAN_SUPPRESSIONS; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {

struct HeadlessEnvironment {
  HeadlessEnvironment() {
    char pattern[] = "/tmp/talvon-player-XXXXXX";
    if (mkdtemp(pattern)) player = pattern;
    setenv("XDG_DATA_HOME", (player + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (player + "/config").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LSAN_OPTIONS", "suppressions=" TALVON_LSAN_SUPPRESSIONS, 0);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshRecordingDriver);
  }

  ~HeadlessEnvironment() {
    std::error_code ignored;
    if (!player.empty()) std::filesystem::remove_all(player, ignored);
  }

  std::string player;

  struct FreshRecordingDriver : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { talvon::RecordingDriver::ResetIfLoaded(); }
  };
};

const HeadlessEnvironment environment;

}  // namespace
