/*
 * Prepares what the script benchmarks run on and times script calls against native ones. Source
 * text goes through a file under /tmp into a fresh context, whose loop function is then timed
 * beside a C++ loop of equal length. A script that fails to load or run ends the program, so
 * callers get no partial figures.
 */
#include "ScriptLoop.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchPlatform.h"
#include "Timing.h"

namespace talvon::bench {

bool DrawingStage::Open() {
  if (!video_.Open(320, 240)) return false;
  if (!font.Load(BenchPlatform().files, TALVON_DIST "/system/system.rfn")) {
    std::fprintf(stderr, "cannot load %s/system/system.rfn\n", TALVON_DIST);
    return false;
  }
  engine.font = &font;
  return true;
}

std::string WriteScript(const std::string& name, const std::string& source) {
  const std::string path = "/tmp/talvon-bench-" + name + ".js";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "";
  const bool written = std::fwrite(source.data(), 1, source.size(), file) == source.size();
  // fclose comes first so that the file is closed even after a short write; it also flushes, so
  // its failure counts as a failed write.
  return std::fclose(file) == 0 && written ? path : "";
}

ScriptContextPtr ScriptStage::Load(const std::string& name, const std::string& source) {
  const std::string path = WriteScript(name, source);
  ScriptContextPtr script = ScriptContext::Create(host, engine);
  if (path.empty() || !script->LoadScript(path)) {
    std::fprintf(stderr, "cannot write or load the script %s\n", name.c_str());
    std::exit(1);
  }
  return script;
}

LoopSeconds TimeAgainstScript(ScriptContext& script, const char* function, const std::function<void(int)>& native) {
  const std::vector<double> seconds = SecondsPerCall({
      [&] {
        for (int i = 0; i < kLoopCalls; ++i) native(i);
      },
      [&] {
        if (!script.CallFunction(function) || script.HasError()) {
          std::fprintf(stderr, "%s: the script failed\n", function);
          std::exit(1);
        }
      },
  });
  // Each timed function is a whole loop, hence the division: a loop of 0.01 s over 100000 calls is
  // 100 ns a call.
  return LoopSeconds{seconds[0] / kLoopCalls, seconds[1] / kLoopCalls};
}

}  // namespace talvon::bench
