// Start-up to the first frame shown: the runtime started in a window with
// the software driver on an X display ($DISPLAY, else an Xvfb started here
// on :92), running a game that draws a line of text, flips and waits for a
// key. The first frame is shown when its --screenshot-at file appears, which
// the runtime writes as it presents that frame. Prints the median and the
// best of kRuns starts, and the resident memory once the game waits.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"
#include "support/RuntimeTree.h"
#include "support/Table.h"

namespace {

constexpr int kRuns = 11;
using Clock = std::chrono::steady_clock;

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

int main() {
  using namespace talvon;
  pid_t xvfb = 0;
  const std::string display = bench::Display(":92", &xvfb);
  test::RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=software.so\n[Audio]\nOutputDriver=0\n");
  tree.WriteGame("g", "function game() { DrawText(10, 10, 'Hello'); FlipScreen(); GetKey(); }");
  const std::string shot = tree / "first.png";
  std::vector<double> ms;
  double resident_mb = 0;
  for (int run = 0; run < kRuns; ++run) {
    std::remove(shot.c_str());
    const Clock::time_point start = Clock::now();
    const pid_t runtime = bench::Start({tree / "talvon", "-game", "g", "--screenshot-at", "1:" + shot},
                                       {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}});
    while (!Exists(shot) && Clock::now() - start < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // waiting for its key
    resident_mb = std::max(resident_mb, bench::ResidentKb(runtime) / 1024.0);
    bench::Stop(runtime);
  }
  if (xvfb) bench::Stop(xvfb);
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  std::printf("start-up to the first frame shown, %d starts (display %s): median %.1f ms, best %.1f ms\n", kRuns,
              display.c_str(), median, ms.front());
  std::printf("resident memory of the waiting game: %.1f MB\n", resident_mb);
  bench::TableRow("start-up to the first frame shown", bench::Figure(median, "ms"), "limit 120 ms", median / 120);
  return median < 10000 ? 0 : 1;
}
