// Compiled into every test program: the headless SDL drivers and the
// sanitizers' options, for the test itself and for the runtimes it starts;
// the player's XDG directories in a directory of the program's own, so that
// no test reads or writes the machine's player's, and its tests' own
// directories beside them, removed with them; a fresh recording driver
// for every test, so that tests pass in any order; and SpiderMonkey, for the
// script hosts that tests make.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "script/ScriptEngine.h"
#include "support/RecordingDriver.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_options() { return "suppressions=" TALVON_LSAN_SUPPRESSIONS; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {

// Every directory a test program makes lies in one scratch directory, which
// the process that made it removes at its end. A child that starts the
// program again (a death test's) finds it in TALVON_TEST_SCRATCH and works
// inside it, so what the child leaves when it dies goes with the parent's.
struct HeadlessEnvironment {
  HeadlessEnvironment() {
    const char* inherited = std::getenv("TALVON_TEST_SCRATCH");
    if (inherited && *inherited) {
      scratch = inherited;
    } else {
      char pattern[] = "/tmp/talvon-tests-XXXXXX";
      if (mkdtemp(pattern)) scratch = pattern;
      owner = getpid();
      setenv("TALVON_TEST_SCRATCH", scratch.c_str(), 1);
    }
    setenv("XDG_DATA_HOME", (scratch + "/player/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch + "/player/config").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LSAN_OPTIONS", "suppressions=" TALVON_LSAN_SUPPRESSIONS, 0);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshRecordingDriver);
  }

  // Not in a forked child that ends with exit(): the directory is the parent's.
  ~HeadlessEnvironment() {
    std::error_code ignored;
    if (owner == getpid() && !scratch.empty()) std::filesystem::remove_all(scratch, ignored);
  }

  std::string scratch;
  pid_t owner = 0;
  talvon::ScriptEngineLibrary script_engine;

  struct FreshRecordingDriver : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { talvon::RecordingDriver::ResetIfLoaded(); }
  };
};

const HeadlessEnvironment environment;

}  // namespace
