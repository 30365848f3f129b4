// A runtime whose X display goes away under it (its window killed as xkill
// does, destroyed by another program, or the X server itself ended) ends as
// closing the window does: the save the game changed a moment before is
// written and the recording gets its end line, with one line on standard
// error and exit code 1, never a crash. Skipped without Xvfb and xdotool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

// The change is a frame old when the display goes, far from the second after
// which the save would be written anyway.
const char kChangeThenLoop[] =
    "function game() {\n"
    "  OpenFile('kept').write('value', 'changed just before');\n"
    "  while (true) FlipScreen();\n"
    "}\n";

const char kMessage[] = "Talvon: Error: The window's display was lost (its X server ended or dropped the window)\n";

bool OnPath(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null").c_str()) == 0;
}

void OnTheWindow(const test::VirtualDisplay& display, const std::string& action) {
  EXPECT_EQ(std::system(("DISPLAY=" + display.Name() + " xdotool search --name Talvon " + action).c_str()), 0);
}

struct Loss {
  const char* what;
  std::function<void(test::VirtualDisplay&)> cause;
};

TEST(LostDisplay, EndsTheRunAsClosingTheWindowDoes) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  const Loss losses[] = {
      {"the window killed, as xkill does", [](test::VirtualDisplay& d) { OnTheWindow(d, "windowkill"); }},
      {"the window destroyed by another program", [](test::VirtualDisplay& d) { OnTheWindow(d, "windowclose"); }},
      {"the X server ended", [](test::VirtualDisplay& d) { d.End(); }},
  };
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.what);
    test::VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    test::RuntimeTree tree;
    tree.SetEngineIni("[Video]\nDriver=software.so\n[Audio]\nOutputDriver=0\n");
    tree.WriteGame("g", kChangeThenLoop);
    const std::string shown = tree / "shown.png";  // the first frame is on the screen
    test::RunOptions options;
    options.args = {"-game", "g", "--record", tree / "input.txt", "--screenshot-at", "1:" + shown};
    options.env = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}};
    bool caused = false;
    options.while_running = [&](int) {
      if (caused || !fs::exists(shown)) return;
      caused = true;
      loss.cause(display);
    };
    const test::RunResult result = tree.Run(options);
    ASSERT_TRUE(caused) << result.output;
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_EQ(result.output, kMessage);
    EXPECT_EQ(test::ReadFile(tree / "games/g/save/kept"), "value=changed just before\n\n");
    EXPECT_THAT(test::ReadFile(tree / "input.txt"), testing::EndsWith(" end\n"));
  }
}

}  // namespace
}  // namespace talvon
