// 2,000 short strings a frame ("Score 10000" .. "Score 11999", each at a
// place that moves every frame) in a 640 x 480 window, drawn unpaced by a
// Talvon game in the real runtime with the software driver and by the same
// game written for LÖVE (when `love` is installed), each in a process of its
// own on the same X display ($DISPLAY, else an Xvfb started here on :95).
// Each game counts its frames and quits after a set number; the process's
// processor time, all threads, is taken over a short run and a long one, and
// the difference divided by the frames between them is its cost a frame, so
// that neither side's start-up counts.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/Process.h"
#include "support/RuntimeTree.h"
#include "support/Table.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

constexpr int kShortRun = 20;    // frames
constexpr int kLongRun = 220;    // frames
constexpr double kTimeout = 20;  // seconds a run may take before it counts as failed
constexpr const char* kLove = "/usr/bin/love";

// Both games draw string i of frame f at the same place.
constexpr const char* kPlaceX = "(i * 37 + f * 3) % 560";
constexpr const char* kPlaceY = "(i * 53 + f * 2) % 464";

std::string TalvonScript(int frames) {
  return std::string(
             "function game() {\n"
             "  var texts = [];\n"
             "  for (var i = 0; i < 2000; ++i) texts.push('Score ' + (10000 + i));\n"
             "  for (var f = 0; f < ") +
         std::to_string(frames) +
         "; ++f) {\n"
         "    ClearScreen();\n"
         "    for (var i = 0; i < 2000; ++i) DrawText(" +
         kPlaceX + ", " + kPlaceY +
         ", texts[i]);\n"
         "    FlipScreen();\n"
         "  }\n"
         "  Exit();\n"
         "}\n";
}

std::string LoveMain(int frames) {
  return std::string(
             "local texts, f = {}, 0\n"
             "for i = 0, 1999 do texts[i] = 'Score ' .. (10000 + i) end\n"
             "function love.update()\n"
             "  if f >= ") +
         std::to_string(frames) +
         " then love.event.quit() end\n"
         "end\n"
         "function love.draw()\n"
         "  for i = 0, 1999 do love.graphics.print(texts[i], " +
         kPlaceX + ", " + kPlaceY +
         ") end\n"
         "  f = f + 1\n"
         "end\n";
}

constexpr const char* kLoveConf =
    "function love.conf(t)\n"
    "  t.window.width, t.window.height, t.window.vsync = 640, 480, 0\n"
    "  t.modules.audio, t.modules.sound = false, false\n"
    "end\n";

// Processor seconds a frame of a game run by run(frames), which gives the
// whole run's processor seconds or a negative number when the run failed.
template <typename Run>
double CpuPerFrame(Run run) {
  const double short_run = run(kShortRun);
  const double long_run = run(kLongRun);
  if (short_run < 0 || long_run < 0) return -1;
  return (long_run - short_run) / (kLongRun - kShortRun);
}

double TalvonRun(const std::string& display, int frames) {
  test::RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n[Audio]\nOutputDriver=0\n");
  tree.WriteGame("g", TalvonScript(frames), "screen_width=640\nscreen_height=480\n");
  return bench::CpuSecondsToEnd({tree / "talvon", "-game", "g", "--unpaced"},
                                {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}}, kTimeout);
}

double LoveRun(const std::string& display, int frames) {
  test::TempDir game;
  game.Write("main.lua", LoveMain(frames));
  game.Write("conf.lua", kLoveConf);
  return bench::CpuSecondsToEnd({kLove, game.Path()}, {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}}, kTimeout);
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  pid_t server = 0;
  const std::string display = bench::Display(":95", &server);
  std::printf("2,000 strings a frame at 640 x 480, unpaced, %d frames (display %s)\n", kLongRun - kShortRun,
              display.c_str());
  const double ours = CpuPerFrame([&](int frames) { return TalvonRun(display, frames); });
  const bool love_installed = access(kLove, X_OK) == 0;
  const double love = love_installed ? CpuPerFrame([&](int frames) { return LoveRun(display, frames); }) : -1;
  if (server) bench::Stop(server);
  if (ours <= 0) {
    std::fprintf(stderr, "the Talvon game did not run to its end\n");
    return 1;
  }
  std::printf("  Talvon, system font (DejaVu Sans 10), software driver   %7.3f ms a frame\n", ours * 1e3);
  if (!love_installed) {
    std::printf("  LÖVE is not installed (%s): its side is skipped\n", kLove);
    return 0;
  }
  if (love <= 0) {
    std::printf("  LÖVE did not run to its end: its side is skipped\n");
    return 0;
  }
  std::printf("  LÖVE, default font (Vera Sans 12), OpenGL             %7.3f ms a frame\n", love * 1e3);
  bench::TableRow("2,000 strings a frame: CPU per frame", bench::Figure(ours * 1e3, "ms"),
                  "LÖVE " + bench::Figure(love * 1e3, "ms"), ours / love);
  return 0;
}
