// How much of a core the runtime takes while a game waits, each loop that
// waits measured over 10 s in the real runtime with the software driver on an
// X display (DISPLAY, else an Xvfb started here on :93). Nothing is pressed:
// every loop stays idle. Run by hand: build/bench/idle_cpu [seconds [loop ...]],
// where a loop is named by the start of its name ("map", "Fade").
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FlicWriter.h"
#include "support/MapGameWriter.h"
#include "support/Process.h"
#include "support/RuntimeTree.h"
#include "support/Table.h"

namespace {

using talvon::bench::CpuSeconds;
using talvon::bench::ResidentKb;
using talvon::bench::Start;
using talvon::bench::Stop;
using talvon::test::RuntimeTree;

struct Loop {
  const char* name;
  const char* script;
};

const Loop kLoops[] = {
    // Not a wait of the runtime's own, but the loop a game most often waits in.
    {"title loop, unpaced flips",
     "function game() { while (!AnyKeyPressed()) { ClearScreen(); "
     "DrawText(10, 10, 'Press a key'); FlipScreen(); } }"},
    {"KeyPressed poll", "function game() { ClearScreen(); FlipScreen(); while (!KeyPressed(KEY_ENTER)) {} }"},
    {"AnyKeyPressed poll", "function game() { ClearScreen(); FlipScreen(); while (!AnyKeyPressed()) {} }"},
    {"KeysLeft poll", "function game() { ClearScreen(); FlipScreen(); while (!KeysLeft()) {} }"},
    {"frame pacing, 30 fps",
     "function game() { SetFrameRate(30); while (!AnyKeyPressed()) { ClearScreen(); "
     "DrawText(10, 10, 'Paced'); FlipScreen(); } }"},
    {"GetKey", "function game() { ClearScreen(); FlipScreen(); GetKey(); }"},
    {"Delay", "function game() { Delay(1000000); }"},
    {"FadeOut", "function game() { DrawText(10, 10, 'Fading'); FadeOut(1000000); }"},
    {"FadeIn", "function game() { FadeIn(1000000); }"},
    {"menu",
     "function game() { var m = new Menu(); m.addItem('One', 'x'); m.addItem('Two', 'x'); "
     "m.executeVertical(10, 10, 100, 100, 16); }"},
    {"exit message", "function game() { nosuchfunction(); }"},
    {"animation", "function game() { PlayAnimation('long.flc'); }"},
    // The party stands on the field away from its warp: nothing on the map runs a script.
    {"map engine", "function game() { AddPartyCharacter('hero.rss'); ChangeMap('field.rmp'); MapEngine(); }"},
};

// A 320 x 200 animation of two frames a second that loops (its last frame
// is the ring frame back to the first).
std::string LongAnimation() {
  talvon::test::FlicFixture flic;
  flic.width = 320;
  flic.height = 200;
  flic.speed = 500;
  flic.frame_count = 2;
  for (int k = 0; k < 3; ++k) {
    const std::vector<uint8_t> fill(320 * 200, static_cast<uint8_t>(k * 100));
    flic.frames.push_back({{15, talvon::test::FlicByteRun(fill, 320, 200)}});
  }
  const std::vector<uint8_t> bytes = talvon::test::EncodeFlic(flic);
  return std::string(bytes.begin(), bytes.end());
}

// With no loops named after the seconds, every loop is chosen.
bool Chosen(const Loop& loop, int argc, char** argv) {
  if (argc <= 2) return true;
  for (int i = 2; i < argc; ++i) {
    if (std::string(loop.name).rfind(argv[i], 0) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  pid_t xvfb = 0;
  const std::string display = talvon::bench::Display(":93", &xvfb);
  RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n[Audio]\nOutputDriver=0\n");
  for (const auto& [path, contents] : talvon::test::WalkingGameFiles(false)) tree.Write("games/g/" + path, contents);
  tree.Write("games/g/anim/long.flc", LongAnimation());
  std::printf("CPU of one core while each loop waits, %d s each (display %s)\n", seconds, display.c_str());
  for (const Loop& loop : kLoops) {
    if (!Chosen(loop, argc, argv)) continue;
    tree.WriteGame("g", loop.script);
    const pid_t runtime = Start({tree / "talvon", "-game", "g"}, {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}});
    std::this_thread::sleep_for(std::chrono::seconds(2));  // started and settled
    const double start = CpuSeconds(runtime);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double used = CpuSeconds(runtime) - start;
    const double resident_mb = ResidentKb(runtime) / 1024.0;
    const bool waiting = waitpid(runtime, nullptr, WNOHANG) == 0;
    if (waiting) Stop(runtime);
    const double share = 100.0 * used / seconds;
    std::printf("  %-28s %5.1f %%   resident %5.1f MB%s\n", loop.name, share, resident_mb,
                waiting ? "" : "  (ended: not measured)");
    std::fflush(stdout);
    if (!waiting) continue;
    talvon::bench::TableRow(std::string("idle, ") + loop.name + ": share of a core", talvon::bench::Figure(share, "%"),
                            "limit 3 %", share / 3);
    talvon::bench::TableRow(std::string("idle, ") + loop.name + ": resident memory",
                            talvon::bench::Figure(resident_mb, "MB"), "limit 70 MB", resident_mb / 70);
  }
  if (xvfb) Stop(xvfb);
  return 0;
}
