// Cost of drawing from a script: a script loop of 100,000 image-object blits
// through the software video driver (build/dist/system/video/software.so,
// loaded as the runtime loads it), against the same 100,000 blits of the same
// image at the same places called from C++, measured in one run. Prints the
// time per blit of each and the ratio, for a 1 x 1 image (where the call
// itself is all the cost) and a 32 x 32 sprite with alpha (a typical blit).
// Runs headless (SDL dummy video).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jsapi.h>
#include <js/PropertyAndElement.h>

#include "../tests/support/FakeEngine.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "script/ImageObject.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "shell/Directories.h"

namespace talvon {
namespace {

constexpr int kBlits = 100000;
constexpr int kRounds = 15;

// The places both loops blit at: spread over the 320 x 240 frame.
inline int PlaceX(int i) { return (i * 7) % 300; }
inline int PlaceY(int i) { return (i * 13) % 220; }

const char kScript[] =
    "function run() {\n"
    "  for (var i = 0; i < 100000; i++) image.blit((i * 7) % 300, (i * 13) % 220);\n"
    "}\n";

std::string WriteScript() {
  const std::string path = "/tmp/talvon-bench-script-draw.js";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "";
  std::fwrite(kScript, 1, sizeof kScript - 1, file);
  std::fclose(file);
  return path;
}

// Transparent outside, opaque inside, a soft edge: a sprite as games have them.
std::vector<RGBA> Sprite(int size) {
  std::vector<RGBA> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
      const uint8_t alpha = edge == 0 ? 0 : edge == 1 ? 128 : 255;
      pixels[static_cast<size_t>(y) * size + x] = RGBA{uint8_t(x * 8), uint8_t(y * 8), 200, size == 1 ? 255 : alpha};
    }
  }
  return pixels;
}

// Sets the script's global `image` to a new image object over the handle.
bool DefineImage(ScriptContext& script, ImageHandle handle) {
  JSContext* cx = ScriptEngineContext();
  JSAutoRealm realm(cx, script.Global());
  JS::RootedObject global(cx, script.Global());
  JS::RootedObject image(cx, NewImageObject(cx, handle));
  return image && JS_DefineProperty(cx, global, "image", image, 0);
}

void Measure(const char* label, int size, const std::string& path) {
  const std::vector<RGBA> pixels = Sprite(size);
  ImageHandle native = Video.CreateImage(size, size, pixels.data());
  ScriptContextPtr script = ScriptContext::Create();
  if (!native || !script->LoadScript(path) ||
      !DefineImage(*script, Video.CreateImage(size, size, pixels.data()))) {
    std::fprintf(stderr, "%s: could not set up\n", label);
    std::exit(1);
  }
  using Clock = std::chrono::steady_clock;
  double best_native = 1e30;
  double best_script = 1e30;
  // Interleaved rounds, so that a busy machine slows both alike; best of each.
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    for (int i = 0; i < kBlits; ++i) Video.BlitImage(native, PlaceX(i), PlaceY(i));
    best_native = std::min(best_native, std::chrono::duration<double>(Clock::now() - start).count());
    start = Clock::now();
    if (!script->CallFunction("run")) {
      std::fprintf(stderr, "%s: the script failed\n", label);
      std::exit(1);
    }
    best_script = std::min(best_script, std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::printf("%-26s C++ %7.1f ns/blit | script %7.1f ns/blit | script %5.2fx the C++ time\n", label,
              best_native / kBlits * 1e9, best_script / kBlits * 1e9, best_script / best_native);
  Video.DestroyImage(native);
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
  const bool loaded = window && EnterDirectory(TALVON_DIST) && LoadVideoDriver(window, "software.so");
  LeaveDirectory();
  const std::string path = WriteScript();
  if (!loaded || path.empty()) {
    std::fprintf(stderr, "cannot load %s/system/video/software.so\n", TALVON_DIST);
    return 1;
  }
  {
    FakeEngine engine;
    std::printf("%d image blits from a script loop against the same blits from C++:\n", kBlits);
    Measure("1x1 image", 1, path);
    Measure("32x32 sprite with alpha", 32, path);
  }
  UnloadVideoDriver();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
