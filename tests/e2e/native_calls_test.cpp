// Native calls always end soon: drawing with the most extreme arguments a
// script can pass returns at once, so SIGTERM (which the watchdog hears only
// between native calls) ends such a game quickly; and SIGTERM ends the
// runtime while a box it ends with (a fatal or a start-up error) waits for a
// click.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace talvon {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Every kind of drawing call at the ends of the int range, on the screen and
// on a 4 x 4 surface; a megabyte of text in one word and in half a million.
// Each took from a second to a minute before the calls were clipped.
const char kExtremeDrawing[] =
    "var M = 2147483647, m = -2147483648;\n"
    "var word = new Array(1 << 20).join('a'), words = new Array(1 << 19).join('ab ');\n"
    "function drawAll(s) {\n"
    "  s.circle(0, 0, M); s.circle(m, M, M); s.circle(M, 2, m);\n"
    "  s.line(m, m, M, M); s.line(m, 0, M, 1); s.rectangle(m, m, M, M);\n"
    "  s.setPixel(m, M); s.blit(m, M); s.blit(M, m);\n"
    "  DrawText(m, 0, word); DrawText(0, 0, word); DrawText(0, M, word);\n"
    "  DrawTextBox(0, 0, 1, M, 0, words); DrawTextBox(m, m, M, M, M, words); DrawTextBox(0, 0, 1, 1, m, word);\n"
    "  DrawWindow(m, m, M, M); DrawWindow(0, 0, M, M); DrawWindow(M, M, M, M);\n"
    "  ApplyColorMask(Color(1, 2, 3, 128));\n"
    "  GrabImage(m, m, 64, 64).blit(M, m); GrabImage(0, 0, M, M).blit(0, 0);\n"
    "  SetClippingRectangle(m, m, M, M); DrawText(m, m, word); SetClippingRectangle(0, 0, 320, 240);\n"
    "}\n"
    "function game() {\n"
    "  var s = CreateSurface(4, 4);\n"
    "  drawAll(s);\n"
    "  var f = OpenFile('drawn');\n"
    "  f.write('once', 1);\n"
    "  while (true) drawAll(s);\n"
    "}\n";

// The game draws everything once, says so in a save file (written within
// about a second while the script runs), then draws on without ever
// flipping; SIGTERM goes as soon as the file is there.
TEST(NativeCalls, ExtremeDrawingReturnsAtOnceAndSigtermEndsTheGame) {
  test::RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n[Audio]\nOutputDriver=0\n");  // no log of every call
  tree.WriteGame("g", kExtremeDrawing);
  Clock::time_point terminated{};
  test::RunOptions options;
  options.args = {"-game", "g"};
  options.while_running = [&](int pid) {
    if (terminated == Clock::time_point{} && std::filesystem::exists(tree / "games/g/save/drawn")) {
      terminated = Clock::now();
      kill(pid, SIGTERM);
    }
  };
  const test::RunResult result = tree.Run(options);
  ASSERT_FALSE(result.timed_out) << "drawing everything once took the whole minute";
  ASSERT_NE(terminated, Clock::time_point{}) << result.output;
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // A watchdog tick away, plus a round of drawing and the slow sanitizer build.
  EXPECT_LT(MsSince(terminated), 5000);
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/drawn"), "once=1\n\n");
}

// Kills what is left of a tree's runtime once `seconds` have passed: a
// message box it forked and left on the screen would otherwise hold the
// runtime's output open, and the test, for ever.
class LeftOverKiller {
 public:
  LeftOverKiller(const std::string& exe, int seconds) : thread_([this, exe, seconds] { Watch(exe, seconds); }) {}
  ~LeftOverKiller() { Stop(); }
  LeftOverKiller(const LeftOverKiller&) = delete;
  LeftOverKiller& operator=(const LeftOverKiller&) = delete;

  // Ends the watch; true when something was left to kill.
  bool Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stop_.notify_all();
    if (thread_.joinable()) thread_.join();
    return killed_;
  }

 private:
  void Watch(const std::string& exe, int seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stop_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopped_; })) return;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
      std::error_code error;
      if (std::filesystem::read_symlink(entry.path() / "exe", error).string() != exe) continue;
      kill(static_cast<pid_t>(std::stol(entry.path().filename().string())), SIGKILL);
      killed_ = true;
    }
  }

  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false;
  bool killed_ = false;
  std::thread thread_;  // last: it starts with the others made
};

// Boxes the runtime ends with, and how a tree is made to show each: the
// message is written to standard error, then its box (where there is a
// display) waits for a click; SIGTERM goes as soon as the message is written.
struct EndingBox {
  const char* what;
  const char* message;
  void (*prepare)(const test::RuntimeTree& tree);
};

const EndingBox kFatalError = {
    "the fatal error of a runtime without its intro image", "Talvon: Error: Could not load intro image\n",
    [](const test::RuntimeTree& tree) { std::filesystem::remove(tree / "system/intro.png"); }};
const EndingBox kStartupError = {
    "a start-up error, the driver named by a path", "is not a file name in system/video",
    [](const test::RuntimeTree& tree) { tree.SetEngineIni("[Video]\nDriver=../video/recording.so\n"); }};
const EndingBox kDriverError = {
    "a start-up error, a driver that can't be loaded", "Error: Could not initialize video subsystem",
    [](const test::RuntimeTree& tree) { tree.SetEngineIni("[Video]\nDriver=missing.so\n"); }};

test::RunResult EndWithSigterm(const EndingBox& box, const test::RunOptions& display) {
  test::RuntimeTree tree;
  box.prepare(tree);
  test::RunOptions options = display;
  // Generous: an X window under the sanitizers, beside other test programs,
  // was once seen to take over 20 s to open.
  options.timeout_ms = 60000;
  options.terminate_on_output = box.message;
  LeftOverKiller killer(tree / "talvon", 90);
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(killer.Stop()) << box.what << ": a message box outlived the runtime";
  return result;
}

TEST(NativeCalls, SigtermEndsTheFatalErrorWithoutADisplay) {
  const test::RunResult result = EndWithSigterm(kFatalError, {});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1) << result.output;
  EXPECT_NE(result.output.find(kFatalError.message), std::string::npos) << result.output;
}

TEST(NativeCalls, SigtermEndsTheBoxesTheRuntimeEndsWithOnADisplay) {
  const test::VirtualDisplay display;
  if (display.Name().empty()) GTEST_SKIP() << "no Xvfb: the box needs an X display";
  test::RunOptions options;
  options.env = {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}};
  for (const EndingBox& box : {kFatalError, kStartupError, kDriverError}) {
    const test::RunResult result = EndWithSigterm(box, options);
    EXPECT_FALSE(result.timed_out) << box.what << ": the box held the runtime";
    EXPECT_EQ(result.exit_code, 1) << box.what << ": " << result.output;
    EXPECT_NE(result.output.find(box.message), std::string::npos) << box.what << ": " << result.output;
  }
}

}  // namespace
}  // namespace talvon
