#include "script/ScriptEngine.h"

#include <emscripten.h>

#include <algorithm>

#include "script/web/WebScript.h"

namespace talvon {
namespace {

// clang-format off
EM_JS(void, talvon_scripts_set_memory_limit, (double bytes), { Module.talvon.scripts.setMemoryLimit(bytes); });
// clang-format on

}  // namespace

ScriptHost::ScriptHost(size_t heapLimit) {
  talvon_scripts_set_memory_limit(static_cast<double>(std::clamp(heapLimit, kMinScriptHeapBytes, kMaxScriptHeapBytes)));
}

// The engine's scripts are all made here, so `game` is a WebScript.
GameScriptPtr ScriptHost::MakeScript(EngineInterface& engine, const GameScript* game) {
  return GameScriptPtr(new WebScript(*this, engine, static_cast<const WebScript*>(game)));
}

void ScriptHost::RemoveScript(EngineInterface& engine) {
  engines_.erase(std::find(engines_.begin(), engines_.end(), &engine));
}

bool ScriptHost::HasScriptOf(const EngineInterface& engine) const {
  return std::find(engines_.begin(), engines_.end(), &engine) != engines_.end();
}

}  // namespace talvon
