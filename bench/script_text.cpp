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
//   - one call on a string of 256 MiB, each in the worst case it meets (a
//     width summed to the end, a line starting far left of the frame, words
//     along a line that never wraps), as time per GiB against a second: a
//     string may hold a GiB, and the window's close must be heard by then.
// Runs headless (SDL dummy video).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "resources/Font.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "support/ScriptLoop.h"
#include "support/Table.h"
#include "support/Timing.h"

namespace talvon {
namespace {

using bench::PlaceX;
using bench::PlaceY;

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

const char kHugeScript[] =
    "var huge = 'x'.repeat(256 << 20), words = 'x '.repeat(128 << 20);\n"
    "huge.indexOf('y'); words.indexOf('y');\n"  // joined into one piece now, not at the first call
    "function width() { StringWidth(huge); }\n"
    "function line() { DrawText(-2147483648, 0, huge); }\n"
    "function box() { DrawTextBox(0, 0, 2147483647, 240, 0, words); }\n";

volatile int sink = 0;  // keeps the C++ StringWidth loop from being dropped

void Compare(const char* label, ScriptContext& script, const char* function, const std::function<void(int)>& native) {
  const bench::LoopSeconds t = bench::TimeAgainstScript(script, function, native);
  std::printf("%-34s C++ %8.1f ns/call | script %8.1f ns/call | script %5.2fx the C++ time\n", label, t.native * 1e9,
              t.script * 1e9, t.script / t.native);
}

void Measure(bench::DrawingStage& stage) {
  Font& font = stage.font;
  ScriptContextPtr script = stage.Load("script-text", kScript);
  std::printf("%d calls from a script loop against the same calls from C++:\n", bench::kLoopCalls);
  Compare("DrawText of 5 characters", *script, "texts",
          [&font](int i) { font.DrawText(PlaceX(i), PlaceY(i), kShort); });
  script->Pacing().frameOnTime = false;
  Compare("DrawText while late (not drawn)", *script, "texts", [](int i) { sink = sink + i; });
  script->Pacing().frameOnTime = true;
  Compare("DrawTextBox of 29 characters", *script, "boxes",
          [&font](int i) { font.DrawTextBox(PlaceX(i) % 200, PlaceY(i) % 200, 100, 30, 0, kBoxText); });
  Compare("StringWidth of 5 characters", *script, "widths", [&font](int) { sink = sink + font.StringWidth(kShort); });
}

void MeasureHuge(bench::ScriptStage& stage) {
  ScriptContextPtr script = stage.Load("script-text-huge", kHugeScript);
  const struct {
    const char* what;
    const char* function;
  } calls[] = {{"StringWidth", "width"}, {"DrawText", "line"}, {"DrawTextBox", "box"}};
  for (const auto& call : calls) {
    const double seconds = bench::SecondsPerCall({[&] {
                                                   if (!script->CallFunction(call.function)) std::exit(1);
                                                 }},
                                                 bench::Rounds{0, 3})[0];
    const double per_gib = seconds * 4;
    std::printf("%-12s of 256 MiB  %8.1f ms   %6.0f ms per GiB\n", call.what, seconds * 1e3, per_gib * 1e3);
    bench::TableRow(std::string(call.what) + " of a huge string", bench::Figure(per_gib * 1e3, "ms per GiB"),
                    "1 s (the close heard)", per_gib);
  }
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const ScriptEngineLibrary script_engine;
  bench::DrawingStage stage;
  if (!stage.Open()) return 1;
  Measure(stage);
  MeasureHuge(stage);
  return 0;
}
