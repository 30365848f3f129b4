// Cost of drawing from a script, through the software video driver
// (build/dist/system/video/software.so, loaded as the runtime loads it):
//   - a script loop of 100,000 image-object blits, for a 1 x 1 image (where
//     the call itself is all the cost) and a 32 x 32 sprite with alpha (a
//     typical blit);
//   - a script loop of 100,000 DrawText calls of a 12-character text in the
//     system font (build/dist/system/system.rfn);
// each against the same calls made from C++ at the same places in the same
// run. Prints the time per call of each and the ratio. Runs headless (SDL
// dummy video).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jsapi.h>
#include <js/PropertyAndElement.h>

#include "../tests/support/FakeEngine.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "resources/Font.h"
#include "script/ImageObject.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "shell/Directories.h"

namespace talvon {
namespace {

constexpr int kCalls = 100000;
constexpr int kRounds = 15;

// The places both loops draw at: spread over the 320 x 240 frame.
inline int PlaceX(int i) { return (i * 7) % 300; }
inline int PlaceY(int i) { return (i * 13) % 220; }

const char kText[] = "Hello, world";

const char kScript[] =
    "function blits() {\n"
    "  for (var i = 0; i < 100000; i++) image.blit((i * 7) % 300, (i * 13) % 220);\n"
    "}\n"
    "function texts() {\n"
    "  for (var i = 0; i < 100000; i++) DrawText((i * 7) % 300, (i * 13) % 220, 'Hello, world');\n"
    "}\n";

// The game as far as DrawText needs one: its current font.
class FontEngine : public FakeEngine {
 public:
  Font* GetFont() override { return &font; }
  Font font;
};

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

// Runs the script function and the C++ loop in interleaved rounds, so that a
// busy machine slows both alike, and prints the best round of each.
void Compare(const char* label, ScriptContext& script, const char* function,
             const std::function<void(int)>& native) {
  using Clock = std::chrono::steady_clock;
  double best_native = 1e30;
  double best_script = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) native(i);
    best_native = std::min(best_native, std::chrono::duration<double>(Clock::now() - start).count());
    start = Clock::now();
    if (!script.CallFunction(function)) {
      std::fprintf(stderr, "%s: the script failed\n", label);
      std::exit(1);
    }
    best_script = std::min(best_script, std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::printf("%-26s C++ %7.1f ns/call | script %7.1f ns/call | script %5.2fx the C++ time\n", label,
              best_native / kCalls * 1e9, best_script / kCalls * 1e9, best_script / best_native);
}

ScriptContextPtr LoadBenchScript(const std::string& path) {
  ScriptContextPtr script = ScriptContext::Create();
  if (!script->LoadScript(path)) {
    std::fprintf(stderr, "cannot load %s\n", path.c_str());
    std::exit(1);
  }
  return script;
}

void MeasureBlits(const char* label, int size, const std::string& path) {
  const std::vector<RGBA> pixels = Sprite(size);
  ImageHandle native = Video.CreateImage(size, size, pixels.data());
  ScriptContextPtr script = LoadBenchScript(path);
  if (!native || !DefineImage(*script, Video.CreateImage(size, size, pixels.data()))) {
    std::fprintf(stderr, "%s: could not make the images\n", label);
    std::exit(1);
  }
  Compare(label, *script, "blits", [native](int i) { Video.BlitImage(native, PlaceX(i), PlaceY(i)); });
  Video.DestroyImage(native);
}

void MeasureText(const Font& font, const std::string& path) {
  ScriptContextPtr script = LoadBenchScript(path);
  Compare("DrawText of 12 characters", *script, "texts",
          [&font](int i) { font.DrawText(PlaceX(i), PlaceY(i), kText); });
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
    FontEngine engine;
    if (!engine.font.Load(TALVON_DIST "/system/system.rfn")) {
      std::fprintf(stderr, "cannot load %s/system/system.rfn\n", TALVON_DIST);
      return 1;
    }
    std::printf("%d calls from a script loop against the same calls from C++:\n", kCalls);
    MeasureBlits("image blit, 1x1", 1, path);
    MeasureBlits("image blit, 32x32 alpha", 32, path);
    MeasureText(engine.font, path);
  }
  UnloadVideoDriver();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
