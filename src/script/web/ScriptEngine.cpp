#include "script/ScriptEngine.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/Platform.h"
#include "script/web/WebScript.h"

namespace talvon {
namespace {

// The adapter's functions call the core by name, with no pointer to hand
// back: they reach the host through this.
ScriptHost* adapter_host = nullptr;

// clang-format off
EM_JS(void, talvon_scripts_set_memory_limit, (double bytes), { Module.talvon.scripts.setMemoryLimit(bytes); });
// clang-format on

}  // namespace

ScriptHost::ScriptHost(Platform& platform, size_t heapLimit) : platform_(platform) {
  talvon_scripts_set_memory_limit(static_cast<double>(std::clamp(heapLimit, kMinScriptHeapBytes, kMaxScriptHeapBytes)));
  adapter_host = this;
}

ScriptHost::~ScriptHost() {
  platform_.due_work.SetHook(DueWorkHook{});
  if (adapter_host == this) adapter_host = nullptr;
}

ScriptHost* AdapterHost() { return adapter_host; }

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
