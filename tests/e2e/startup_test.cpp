// The runtime's start-up, run as a process: every failure gives its message
// and exit code, and a running runtime ends cleanly when its window closes.
#include <gtest/gtest.h>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

#include <filesystem>

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// One start-up that must fail. The test puts engine_ini in a fresh tree, passes env to the run,
// and looks for messages in the output. Exit code 1 is expected of each row, so a row has no field
// for it.
struct FailureCase {
  const char* name;
  std::string engine_ini;
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> messages;  // in the order they must appear
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartupFailure : public testing::TestWithParam<FailureCase> {};

// All rows get the same extra files in system/video, so the outcome depends only on a row's
// engine_ini and env. A new row that needs another kind of bad driver must have its file added
// here.
TEST_P(StartupFailure, ShowsItsMessagesAndEndsWithOne) {
  const FailureCase& c = GetParam();
  RuntimeTree tree;
  tree.SetEngineIni(c.engine_ini);
  // The file exists but is no shared library, so this row gets past a missing file and fails at
  // loading.
  tree.Write("system/video/garbage.so", "this is not a library");
  // SDL is a real library that can be loaded but has none of a driver's entry points, which takes
  // the failure one step further than garbage.so.
  std::filesystem::create_symlink(SDL_LIBRARY_PATH, tree / "system/video/nodriver.so");
  for (const char* driver : {"other_version.so", "unversioned.so"}) {
    std::filesystem::create_symlink(std::string(TALVON_TEST_DRIVERS) + "/" + driver,
                                    tree / ("system/video/" + std::string(driver)));
  }
  RunOptions options;
  options.env = c.env;
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1) << result.output;
  // Each search starts where the last match began, which enforces the order. It does not start
  // past that match, so listing one message twice would not demand that it appear twice.
  size_t at = 0;
  for (const std::string& message : c.messages) {
    const size_t found = result.output.find(message, at);
    EXPECT_NE(found, std::string::npos) << "missing \"" << message << "\" in:\n" << result.output;
    // A missing message leaves the position alone. Storing npos would make the messages after it
    // fail as well and hide which one was really absent.
    if (found != std::string::npos) at = found;
  }
}

const char kVideoFailure[] = "Error: Could not initialize video subsystem";

// The last argument turns a row's name into part of the test's name, so names must be unique and
// hold only letters, digits and underscores. SDL_LIBRARY_PATH is joined to its neighbours at
// compile time and so must be a string literal.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartupFailure,
    testing::Values(
        // Installed, the program is talvon-config beside the runtime.
        FailureCase{
            "no_config_program",
            "",
            {},
            {"Talvon configuration not found.\nTalvon will now run talvon-config", "Could not run talvon-config"}},
        FailureCase{
            "missing_engine_ini_is_unconfigured", "garbage\n\x01\x02[[[\n", {}, {"Could not run talvon-config"}},
        FailureCase{"driver_missing", "[Video]\nDriver=missing.so\n", {}, {kVideoFailure}},
        FailureCase{"driver_not_a_library", "[Video]\nDriver=garbage.so\n", {}, {kVideoFailure}},
        FailureCase{"driver_lacks_entry_points", "[Video]\nDriver=nodriver.so\n", {}, {kVideoFailure}},
        FailureCase{"driver_of_another_version",
                    "[Video]\nDriver=other_version.so\n",
                    {},
                    {"Error: The video driver 'other_version.so' was built for another version of Talvon"}},
        FailureCase{"driver_without_a_version",
                    "[Video]\nDriver=unversioned.so\n",
                    {},
                    {"Error: The video driver 'unversioned.so' was built for another version of Talvon"}},
        // A driver is a file of system/video, though ../video/recording.so would load.
        FailureCase{"driver_with_a_directory",
                    "[Video]\nDriver=../video/recording.so\n",
                    {},
                    {"Error: The video driver '../video/recording.so' in engine.ini is not a file name in "
                     "system/video"}},
        FailureCase{"driver_with_backslashes",
                    "[Video]\nDriver=..\\video\\recording.so\n",
                    {},
                    {"Error: The video driver '..\\video\\recording.so' in engine.ini is not a file name in "
                     "system/video"}},
        FailureCase{"driver_absolute",
                    "[Video]\nDriver=" SDL_LIBRARY_PATH "\n",
                    {},
                    {"Error: The video driver '" SDL_LIBRARY_PATH "' in engine.ini is not a file name in "
                     "system/video"}},
        FailureCase{"no_window_system",
                    "[Video]\nDriver=recording.so\n",
                    {{"SDL_VIDEODRIVER", "no-such-driver"}},
                    {"Error: Could not register the window class"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A shell script takes the place of the config program. The first exits without touching
// engine.ini, so the driver is still empty and the configuration counts as not loaded. The second
// names a driver that does not exist, and the video failure that follows proves the file was read
// again after the script ended.
TEST(Startup, ConfigProgramRunsWhenTheDriverIsEmptyAndIsReadAgain) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"#!/bin/sh\nexit 0\n", "Could not load configuration"},
      {"#!/bin/sh\nprintf '[Video]\\nDriver=missing.so\\n' > engine.ini\n", kVideoFailure},
  };
  for (const auto& c : cases) {
    // A new tree for each case keeps the settings one script wrote from reaching the next.
    RuntimeTree tree;
    tree.SetEngineIni("[Video]\nDriver=\n[Audio]\nOutputDriver=1\nMixer=0\nBitRate=22050\n");
    tree.Write("config", c.script, true);
    const test::RunResult result = tree.Run();
    EXPECT_EQ(result.exit_code, 1);
    // In a build tree the program is config beside the runtime.
    EXPECT_NE(result.output.find("Talvon will now run config\n"), std::string::npos) << result.output;
    // With the prefix, the second case looks for "Talvon: Error: Could not initialize video
    // subsystem".
    EXPECT_NE(result.output.find(std::string("Talvon: ") + c.message), std::string::npos) << result.output;
  }
}

// The empty engine.ini names no driver, so the runtime starts the real config, which writes its
// defaults, and then goes on to open a window with them. Exit code 0 therefore covers both
// programs.
TEST(Startup, RealConfigProgramWritesDefaultsWithoutATerminal) {
  RuntimeTree tree;
  tree.SetEngineIni("");
  std::filesystem::copy_file(std::string(TALVON_DIST) + "/config", tree / "config");
  // The driver config names is the recording one here, so the runtime started
  // after it shows when it is up.
  std::filesystem::remove(tree / "system/video/software.so");
  // create_symlink throws if the name is taken, so the tree's own software.so has to be removed
  // first.
  std::filesystem::create_symlink(std::string(TALVON_TEST_DRIVERS) + "/recording.so",
                                  tree / "system/video/software.so");
  RunOptions options;
  options.CloseAtFirstFrame();
  const test::RunResult result = tree.Run(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The player's copy: the runtime's tree stays as it was.
  const std::string ini = test::ReadFile(tree / ".player/config/talvon/engine.ini");
  // The tree began with an empty engine.ini, so this setting and the next can only have come from
  // config's defaults.
  EXPECT_NE(ini.find("Driver=software.so"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Quaternary=27"), std::string::npos) << ini;
}

// The setting turns a joystick off; on a machine without one the runtime
// starts on the keyboard and says so once.
TEST(Startup, JoystickSwitchedOnWithNoneAttachedStartsWithoutIt) {
  RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=recording.so\n[Input]\nJoystick=1\n");
  RunOptions options;
  options.CloseAtFirstFrame();
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  const std::string line = "No joysticks detected.  Starting without one (disable joystick support in talvon-config)\n";
  const size_t found = result.output.find(line);
  EXPECT_NE(found, std::string::npos) << result.output;
  // Searching from one past the first match shows that the line is not repeated. If it was never
  // found, npos + 1 wraps to 0 and the whole output is searched again, so only the check above
  // fails.
  EXPECT_EQ(result.output.find(line, found + 1), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("input subsystem"), std::string::npos) << result.output;
  // Exit code 0 alone would not show that the game got as far as drawing.
  EXPECT_NE(result.output.find("FlipScreen drew"), std::string::npos) << result.output;
}

// The tree's own engine.ini already names the recording driver, so nothing is configured here. The
// timeout check tells a runtime that ignored the close from one that ended with an error.
TEST(Startup, ClosingTheWindowEndsWithZero) {
  RuntimeTree tree;
  RunOptions options;
  options.CloseAtFirstFrame();
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

}  // namespace
}  // namespace talvon
