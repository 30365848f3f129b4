/*
 * Plays a scripted list of key presses into SDL's event queue, driven by the flips of the screen.
 * The first flip parses the list from the environment; each later one compares the frame with the
 * last and, once the picture has stood still and no key is held, sends the next press. All
 * progress lives in one static Feeder, of which only the holding flag is shared with the thread
 * that releases a key.
 */
#include "KeyFeeder.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace talvon {
namespace {

using Clock = std::chrono::steady_clock;
// Long enough that the dark end of a fade, whose last frames differ in no
// pixel, does not count as settled.
constexpr auto kSettleTime = std::chrono::milliseconds(200);
constexpr auto kHoldTime = std::chrono::milliseconds(50);
constexpr char kTapPrefix[] = "tap:";
constexpr char kHoldPrefix[] = "hold:";

struct Press {
  SDL_Scancode key;
  bool tap;  // up at once, with the key-down
  std::chrono::milliseconds hold = kHoldTime;
};

struct Feeder {
  bool started = false;
  std::vector<Press> keys;
  size_t next = 0;
  std::vector<RGBA> last_frame;
  Clock::time_point shown;  // when last_frame was first flipped
  // Set at the flip, cleared by the release thread, hence atomic.
  std::atomic<bool> holding{false};
};

Feeder& State() {
  static Feeder feeder;
  return feeder;
}

void ReadKeys(Feeder& feeder) {
  feeder.started = true;
  const char* names = std::getenv("RECORDING_DRIVER_KEYS");
  std::istringstream words(names ? names : "");
  for (std::string name; words >> name;) {
    const bool tap = name.rfind(kTapPrefix, 0) == 0;
    if (tap) name.erase(0, std::strlen(kTapPrefix));
    auto hold = kHoldTime;
    if (name.rfind(kHoldPrefix, 0) == 0) {
      name.erase(0, std::strlen(kHoldPrefix));
      const size_t colon = name.find(':');
      hold = std::chrono::milliseconds(std::atoi(name.substr(0, colon).c_str()));
      // For "hold:1500:Up" the rest is "1500:Up": the colon at 4 ends the number and erasing 5
      // characters leaves "Up". Without a second colon the name becomes empty, which SDL reports
      // as unknown.
      name.erase(0, colon == std::string::npos ? name.size() : colon + 1);
    }
    const SDL_Scancode key = SDL_GetScancodeFromName(name.c_str());
    if (key == SDL_SCANCODE_UNKNOWN) std::fprintf(stderr, "RecordingDriver: no key named '%s'\n", name.c_str());
    // An unknown name still takes its turn, so the n in key<n>.ppm matches the word's place in the
    // list.
    feeder.keys.push_back(Press{key, tap, hold});
  }
}

// Also runs on the release thread; SDL accepts events from any thread and copies them.
void Push(SDL_Scancode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  SDL_PushEvent(&event);
}

// Whether the frame has been flipped unchanged for the settling time.
bool Settled(Feeder& feeder, const Compositor& compositor) {
  const size_t count = static_cast<size_t>(compositor.Width()) * compositor.Height();
  const RGBA* frame = compositor.Frame();
  const bool same = frame && feeder.last_frame.size() == count &&
                    std::memcmp(feeder.last_frame.data(), frame, count * sizeof(RGBA)) == 0;
  if (same) return Clock::now() - feeder.shown >= kSettleTime;
  // A null frame empties last_frame and restarts the clock, so nothing is pressed until there is a
  // picture.
  feeder.last_frame.assign(frame, frame + (frame ? count : 0));
  feeder.shown = Clock::now();
  return false;
}

void WriteFrame(const Compositor& compositor, size_t press) {
  const char* directory = std::getenv("RECORDING_DRIVER_KEY_FRAMES");
  if (!directory) return;
  const std::string path = std::string(directory) + "/key" + std::to_string(press) + ".ppm";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fprintf(file, "P6\n%d %d\n255\n", compositor.Width(), compositor.Height());
  const size_t count = static_cast<size_t>(compositor.Width()) * compositor.Height();
  for (size_t i = 0; i < count; ++i) {
    const RGBA p = compositor.Frame()[i];
    const unsigned char rgb[3] = {p.red, p.green, p.blue};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

}  // namespace

void FeedKeys(const Compositor& compositor) {
  Feeder& feeder = State();
  if (!feeder.started) ReadKeys(feeder);
  if (feeder.next >= feeder.keys.size()) return;
  // Settled runs first so that it keeps following the picture while a key is held.
  if (!Settled(feeder, compositor) || feeder.holding) return;
  const Press press = feeder.keys[feeder.next++];
  const SDL_Scancode key = press.key;
  std::fprintf(stderr, "RecordingDriver pressed %s\n", SDL_GetScancodeName(key));
  // next has already moved on, so the first press is numbered 1.
  WriteFrame(compositor, feeder.next);
  feeder.shown = Clock::now();  // the next press waits for the screen to settle again
  Push(key, true);
  if (press.tap) {
    Push(key, false);
    return;
  }
  feeder.holding = true;
  std::thread([key, hold = press.hold] {
    std::this_thread::sleep_for(hold);
    Push(key, false);
    State().holding = false;
  }).detach();
}

}  // namespace talvon
