// The script benchmarks' common steps: the stage scripts run on, a script
// written to a file and loaded into a new context there, the stage the
// drawing functions need, and a script loop timed against the same calls
// made from C++.
#pragma once

#include <functional>
#include <string>

#include "../../tests/support/FakeEngine.h"
#include "SoftwareVideo.h"
#include "resources/Font.h"
#include "script/ScriptContext.h"

namespace talvon::bench {

// What a benchmark's scripts run on: a script host over the program's
// platform, and a FakeEngine as the engine they are made for.
class ScriptStage {
 public:
  // A new context with the source loaded; ends the run if it does not load.
  ScriptContextPtr Load(const std::string& name, const std::string& source);
  JSContext* Context() { return host.Context(); }

  ScriptHost host{BenchPlatform()};
  FakeEngine engine;
};

// What the library's drawing functions draw on besides: the software driver
// open at 320 x 240 and the system font (build/dist/system/system.rfn) as
// the engine's font.
class DrawingStage : public ScriptStage {
 public:
  // False, after saying why on stderr, if the driver or the font does not load.
  bool Open();

  Font font{BenchPlatform().screen.Video()};

 private:
  SoftwareVideo video_;
};

// Writes the source to /tmp/talvon-bench-<name>.js: its path, or "" if the
// file could not be written.
std::string WriteScript(const std::string& name, const std::string& source);

// A script loop makes kLoopCalls calls, the i-th at (PlaceX(i), PlaceY(i))
// where it draws: `(i * 7) % 300, (i * 13) % 220` in its source, spread over
// a 320 x 240 frame.
constexpr int kLoopCalls = 100000;
inline int PlaceX(int i) { return (i * 7) % 300; }
inline int PlaceY(int i) { return (i * 13) % 220; }

struct LoopSeconds {
  double native;  // per call
  double script;  // per call
};

// A script function's loop against native(0) .. native(kLoopCalls - 1)
// from C++, timed in interleaved rounds (Timing.h). Ends the run if the
// script fails.
LoopSeconds TimeAgainstScript(ScriptContext& script, const char* function, const std::function<void(int)>& native);

}  // namespace talvon::bench
