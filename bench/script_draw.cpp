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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include "platform/VideoDriver.h"
#include "resources/Font.h"
#include "script/LibraryAdapter.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "support/ScriptLoop.h"

namespace talvon {
namespace {

using bench::PlaceX;
using bench::PlaceY;

const char kText[] = "Hello, world";

const char kScript[] =
    "function blits() {\n"
    "  for (var i = 0; i < 100000; i++) image.blit((i * 7) % 300, (i * 13) % 220);\n"
    "}\n"
    "function texts() {\n"
    "  for (var i = 0; i < 100000; i++) DrawText((i * 7) % 300, (i * 13) % 220, 'Hello, world');\n"
    "}\n";

// Transparent outside, opaque inside, a soft edge: a sprite as games have them.
std::vector<RGBA> Sprite(int size) {
  std::vector<RGBA> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
      const uint8_t alpha = edge == 0 ? 0 : edge == 1 ? 128 : 255;
      const uint8_t a = size == 1 ? 255 : alpha;
      pixels[static_cast<size_t>(y) * size + x] = RGBA{uint8_t(x * 8), uint8_t(y * 8), 200, a};
    }
  }
  return pixels;
}

// Sets the script's global `image` to a new image object over the handle.
bool DefineImage(ScriptContext& script, ImageHandle handle) {
  JSContext* cx = script.Host().Context();
  JSAutoRealm realm(cx, script.Global());
  JS::RootedObject global(cx, script.Global());
  JS::RootedObject image(cx, NewLibraryObject(cx, library::Receiver::kImage, handle, 0));
  return image && JS_DefineProperty(cx, global, "image", image, 0);
}

void Compare(const char* label, ScriptContext& script, const char* function, const std::function<void(int)>& native) {
  const bench::LoopSeconds t = bench::TimeAgainstScript(script, function, native);
  std::printf("%-26s C++ %7.1f ns/call | script %7.1f ns/call | script %5.2fx the C++ time\n", label, t.native * 1e9,
              t.script * 1e9, t.script / t.native);
}

void MeasureBlits(bench::ScriptStage& stage, const char* label, int size) {
  const VideoDriver& video = bench::BenchPlatform().screen.Video();
  const std::vector<RGBA> pixels = Sprite(size);
  ImageHandle native = video.CreateImage(size, size, pixels.data());
  ScriptContextPtr script = stage.Load("script-draw", kScript);
  if (!native || !DefineImage(*script, video.CreateImage(size, size, pixels.data()))) {
    std::fprintf(stderr, "%s: could not make the images\n", label);
    std::exit(1);
  }
  Compare(label, *script, "blits", [native, &video](int i) { video.BlitImage(native, PlaceX(i), PlaceY(i)); });
  video.DestroyImage(native);
}

void MeasureText(bench::DrawingStage& stage) {
  const Font& font = stage.font;
  ScriptContextPtr script = stage.Load("script-draw", kScript);
  Compare("DrawText of 12 characters", *script, "texts",
          [&font](int i) { font.DrawText(PlaceX(i), PlaceY(i), kText); });
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::DrawingStage stage;
  if (!stage.Open()) return 1;
  std::printf("%d calls from a script loop against the same calls from C++:\n", bench::kLoopCalls);
  MeasureBlits(stage, "image blit, 1x1", 1);
  MeasureBlits(stage, "image blit, 32x32 alpha", 32);
  MeasureText(stage);
  return 0;
}
