// The software driver in a real X window, on an Xvfb started on a free
// display (skipped where Xvfb or ImageMagick's import is missing): the
// window's own surface and SDL's renderer (llvmpipe, Renderer=gpu) show the
// same pixels for the same frames, at the window's scale and letterboxed in
// a window resized by hand, and an unchanged frame stays on screen; no
// scale, remembered or asked for, opens a window larger than the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;
using test::RuntimeTree;

// What a command printed on its standard output.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}

bool OnPath(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null").c_str()) == 0;
}

// Colour blocks of 20 x 20, and single pixels that differ from their
// neighbours, so a pixel scaled to the wrong place shows.
const char kPattern[] =
    "function Fill(x, y, w, h, colour) { SetClippingRectangle(x, y, w, h); ApplyColorMask(colour); }\n"
    "function game() {\n"
    "  for (var i = 0; i < 16; i++) for (var j = 0; j < 12; j++)\n"
    "    Fill(i * 20, j * 20, 20, 20, Color(i * 16, j * 20, (i + j) * 8));\n"
    "  for (var k = 0; k < 40; k++) Fill((k * 37) % 320, (k * 53) % 240, 1, 1, Color(255, 255, 255));\n"
    "  while (true) FlipScreen();\n"
    "}\n";

class SoftwareWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("xdotool")) return;
    for (int n = 140; n < 200 && display_.empty(); ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      display_ = ":" + std::to_string(n);
    }
    server_ = fork();
    if (server_ == 0) {
      dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
      execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x1024x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (!fs::exists(socket)) display_.clear();
  }
  static void TearDownTestSuite() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }
  void SetUp() override {
    if (display_.empty()) GTEST_SKIP() << "needs Xvfb, import and xdotool";
  }

  // What the screen showed while the runtime ran the pattern with the
  // renderer setting: at the window's own size, then with the window
  // resized to 1000 x 700, each taken twice a moment apart.
  std::vector<Image32> Shown(const std::string& renderer) {
    RuntimeTree tree;
    tree.SetEngineIni("[Video]\nDriver=software.so\n[Audio]\nOutputDriver=0\n");
    fs::remove(tree / "system/video/software.ini");  // a link to the built tree's
    tree.Write("system/video/software.ini", "Scale=2\nRenderer=" + renderer + "\n");
    tree.WriteGame("g", kPattern);
    const std::string shot = tree / "first.png";
    const std::string x = "DISPLAY=" + display_ + " ";
    std::vector<Image32> screens;
    test::RunOptions options;
    options.args = {"-game", "g", "--screenshot-at", "1:" + shot};
    options.env = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display_}};
    options.timeout_ms = 20000;
    options.while_running = [&](int pid) {
      if (!fs::exists(shot) || !screens.empty()) return;
      const auto capture = [&](const char* name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string file = tree / name;
        EXPECT_EQ(std::system((x + "import -window root " + file).c_str()), 0);
        screens.emplace_back();
        EXPECT_TRUE(screens.back().Load(host::GameFiles(), file));
      };
      capture("a.png");
      capture("b.png");
      EXPECT_EQ(std::system((x + "xdotool search --name Talvon windowsize 1000 700").c_str()), 0);
      capture("c.png");
      capture("d.png");
      kill(pid, SIGTERM);
    };
    tree.Run(options);
    return screens;
  }

  static std::string display_;
  static pid_t server_;
};

std::string SoftwareWindowTest::display_;
pid_t SoftwareWindowTest::server_ = 0;

RGBA ColourOf(int x, int y) {
  for (int k = 0; k < 40; ++k)
    if ((k * 37) % 320 == x && (k * 53) % 240 == y) return kOpaqueWhite;
  const int i = x / 20, j = y / 20;
  return RGBA{uint8_t(i * 16), uint8_t(j * 20), uint8_t((i + j) * 8), 255};
}

TEST_F(SoftwareWindowTest, BothPathsShowTheFrameAlikeScaledAndLetterboxed) {
  const std::vector<Image32> surface = Shown("software");
  const std::vector<Image32> gpu = Shown("gpu");
  ASSERT_EQ(surface.size(), 4u);
  ASSERT_EQ(gpu.size(), 4u);
  // The 640 x 480 window centred on the 1280 x 1024 screen; resized by hand
  // to 1000 x 700 from the same corner, the game stays at scale 2, centred.
  const struct {
    int left, top;  // game pixel (0, 0) on the screen
  } placed[] = {{320, 272}, {320, 272}, {320 + 180, 272 + 110}, {320 + 180, 272 + 110}};
  for (size_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    ASSERT_EQ(surface[s].GetWidth(), 1280);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        for (int d = 0; d < 4; ++d)
          ASSERT_EQ(surface[s].GetPixel(placed[s].left + 2 * x + d % 2, placed[s].top + 2 * y + d / 2), ColourOf(x, y))
              << x << ", " << y;
    EXPECT_EQ(surface[s].GetPixel(placed[s].left - 1, placed[s].top), kOpaqueBlack);
    EXPECT_EQ(surface[s].GetPixel(placed[s].left + 640, placed[s].top + 479), kOpaqueBlack);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1280; ++x) ASSERT_EQ(surface[s].GetPixel(x, y), gpu[s].GetPixel(x, y)) << x << ", " << y;
  }
}

TEST_F(SoftwareWindowTest, NoScaleOpensAWindowLargerThanTheScreen) {
  RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n[Audio]\nOutputDriver=0\n");
  fs::remove(tree / "system/video/software.ini");
  tree.Write("system/video/software.ini", "Scale=16\n");
  tree.WriteGame("g", kPattern);
  const std::string shot = tree / "first.png";
  const std::string x = "DISPLAY=" + display_ + " ";
  std::string opened, after_ctrl_plus;
  test::RunOptions options;
  options.args = {"-game", "g", "--screenshot-at", "1:" + shot};
  options.env = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display_}};
  options.timeout_ms = 20000;
  options.while_running = [&](int pid) {
    if (!fs::exists(shot) || !opened.empty()) return;
    const std::string geometry = x + "xdotool search --name Talvon getwindowgeometry --shell | grep -E 'WIDTH|HEIGHT'";
    opened = Output(geometry);
    EXPECT_EQ(std::system((x + "xdotool search --name Talvon windowfocus --sync key ctrl+plus").c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    after_ctrl_plus = Output(geometry);
    kill(pid, SIGTERM);
  };
  tree.Run(options);
  // 320 x 240 at scale 4 is the largest that fits the 1280 x 1024 screen.
  EXPECT_EQ(opened, "WIDTH=1280\nHEIGHT=960\n");
  EXPECT_EQ(after_ctrl_plus, "WIDTH=1280\nHEIGHT=960\n");
  EXPECT_EQ(test::ReadFile(tree / ".player/config/talvon/software.ini"), "Scale=4\n");
}

}  // namespace
}  // namespace talvon
