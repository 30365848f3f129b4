// The scripts' memory in the browser: QuickJS-ng's heap has the limit
// engine.ini gives natively, past which a script stops with "out of memory".
#include "script/ScriptMemoryGuard.h"

#include <emscripten.h>

#include <algorithm>

namespace talvon {
namespace {

size_t heap_limit = kDefaultScriptHeapBytes;

// clang-format off
EM_JS(void, talvon_scripts_set_memory_limit, (double bytes), { Module.talvon.scripts.setMemoryLimit(bytes); });
// clang-format on

}  // namespace

void SetScriptHeapLimit(size_t bytes) {
  heap_limit = std::clamp(bytes, kMinScriptHeapBytes, kMaxScriptHeapBytes);
  talvon_scripts_set_memory_limit(static_cast<double>(heap_limit));
}

size_t ScriptHeapLimit() { return heap_limit; }

}  // namespace talvon
