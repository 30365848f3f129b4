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
#include "support/RuntimeTree.h"

namespace {

using talvon::test::RuntimeTree;

struct Loop {
  const char* name;
  const char* script;
};


const Loop kLoops[] = {
    // Not a wait of the runtime's own, but the loop a game most often waits in.
    {"title loop, unpaced flips", "function game() { while (!AnyKeyPressed()) { ClearScreen(); "
                                  "DrawText(10, 10, 'Press a key'); FlipScreen(); } }"},
    {"KeyPressed poll", "function game() { ClearScreen(); FlipScreen(); while (!KeyPressed(KEY_ENTER)) {} }"},
    {"AnyKeyPressed poll", "function game() { ClearScreen(); FlipScreen(); while (!AnyKeyPressed()) {} }"},
    {"KeysLeft poll", "function game() { ClearScreen(); FlipScreen(); while (!KeysLeft()) {} }"},
    {"frame pacing, 30 fps", "function game() { SetFrameRate(30); while (!AnyKeyPressed()) { ClearScreen(); "
                             "DrawText(10, 10, 'Paced'); FlipScreen(); } }"},
    {"GetKey", "function game() { ClearScreen(); FlipScreen(); GetKey(); }"},
    {"Delay", "function game() { Delay(1000000); }"},
    {"FadeOut", "function game() { DrawText(10, 10, 'Fading'); FadeOut(1000000); }"},
    {"FadeIn", "function game() { FadeIn(1000000); }"},
    {"menu", "function game() { var m = new Menu(); m.addItem('One', 'x'); m.addItem('Two', 'x'); "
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

// User and system time of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = close + 2; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += text[i];
    }
  }
  // Fields after the name start at the state (3): utime is 14, stime 15.
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env) {
  std::fflush(stdout);  // or the child would print it again
  const pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return child;
}

// With no loops named after the seconds, every loop is chosen.
bool Chosen(const Loop& loop, int argc, char** argv) {
  if (argc <= 2) return true;
  for (int i = 2; i < argc; ++i) {
    if (std::string(loop.name).rfind(argv[i], 0) == 0) return true;
  }
  return false;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  pid_t xvfb = 0;
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  if (display.empty()) {
    display = ":93";
    xvfb = Start({"Xvfb", display, "-screen", "0", "1280x1024x24"}, {});
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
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
    const bool waiting = waitpid(runtime, nullptr, WNOHANG) == 0;
    if (waiting) Stop(runtime);
    std::printf("  %-28s %5.1f %%%s\n", loop.name, 100.0 * used / seconds, waiting ? "" : "  (ended: not measured)");
    std::fflush(stdout);
  }
  if (xvfb) Stop(xvfb);
  return 0;
}
