// Cost of the text functions of the script library, in the system font
// (build/dist/system/system.rfn) through the software video driver
// (build/dist/system/video/software.so, loaded as the runtime loads it):
//   - a script loop of 100,000 DrawText calls of a short text ("HP 42")
//     against Font::DrawText of the same text at the same places from C++;
//   - the same script loop while the frame is late, so DrawText only
//     converts its arguments (the call's own cost), against an empty C++ loop;
//   - 100,000 DrawTextBox calls of a two-line text, and 100,000 StringWidth
//     calls, each against the same Font calls from C++.
// Interleaved rounds, best of each; prints the time per call and the ratio.
// Runs headless (SDL dummy video).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "../tests/support/FakeEngine.h"
#include "platform/Screen.h"
#include "resources/Font.h"
#include "script/ScriptContext.h"
#include "shell/Directories.h"

namespace talvon {
namespace {

constexpr int kCalls = 100000;
constexpr int kRounds = 15;

inline int PlaceX(int i) { return (i * 7) % 300; }
inline int PlaceY(int i) { return (i * 13) % 220; }

const char kShort[] = "HP 42";
const char kBoxText[] = "The inn is east of the bridge";

const char kScript[] =
    "function texts() {\n"
    "  for (var i = 0; i < 100000; i++) DrawText((i * 7) % 300, (i * 13) % 220, 'HP 42');\n"
    "}\n"
    "function boxes() {\n"
    "  for (var i = 0; i < 100000; i++)\n"
    "    DrawTextBox((i * 7) % 200, (i * 13) % 200, 100, 30, 0, 'The inn is east of the bridge');\n"
    "}\n"
    "var total = 0;\n"
    "function widths() {\n"
    "  for (var i = 0; i < 100000; i++) total += StringWidth('HP 42');\n"
    "}\n";

std::string WriteScript() {
  const std::string path = "/tmp/talvon-bench-script-text.js";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "";
  std::fwrite(kScript, 1, sizeof kScript - 1, file);
  std::fclose(file);
  return path;
}

volatile int sink = 0;  // keeps the C++ StringWidth loop from being dropped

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
    if (!script.CallFunction(function) || script.HasError()) {
      std::fprintf(stderr, "%s: the script failed\n", label);
      std::exit(1);
    }
    best_script = std::min(best_script, std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::printf("%-34s C++ %8.1f ns/call | script %8.1f ns/call | script %5.2fx the C++ time\n", label,
              best_native / kCalls * 1e9, best_script / kCalls * 1e9, best_script / best_native);
}

void Measure(Font& font, const std::string& path) {
  ScriptContextPtr script = ScriptContext::Create();
  if (!script->LoadScript(path)) {
    std::fprintf(stderr, "cannot load %s\n", path.c_str());
    std::exit(1);
  }
  std::printf("%d calls from a script loop against the same calls from C++:\n", kCalls);
  Compare("DrawText of 5 characters", *script, "texts",
          [&font](int i) { font.DrawText(PlaceX(i), PlaceY(i), kShort); });
  script->Pacing().frameOnTime = false;
  Compare("DrawText while late (not drawn)", *script, "texts", [](int i) { sink = sink + i; });
  script->Pacing().frameOnTime = true;
  Compare("DrawTextBox of 29 characters", *script, "boxes",
          [&font](int i) { font.DrawTextBox(PlaceX(i) % 200, PlaceY(i) % 200, 100, 30, 0, kBoxText); });
  Compare("StringWidth of 5 characters", *script, "widths",
          [&font](int) { sink = sink + font.StringWidth(kShort); });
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
    Font font;
    if (!font.Load(TALVON_DIST "/system/system.rfn")) {
      std::fprintf(stderr, "cannot load %s/system/system.rfn\n", TALVON_DIST);
      return 1;
    }
    engine.font = &font;
    Measure(font, path);
  }
  UnloadVideoDriver();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
