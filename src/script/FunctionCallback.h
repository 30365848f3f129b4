// A script's function kept by the map engine (ScriptCallback.h): rooted for
// as long as the engine holds it, called in its own script's realm.
#pragma once

#include <jsapi.h>

#include "engine/ScriptCallback.h"
#include "script/ScriptContext.h"

namespace talvon {

// The function as a kept callback of `owner`, the script it belongs to.
ScriptCallbackPtr NewFunctionCallback(JSContext* cx, ScriptContext& owner, JS::HandleObject function);

}  // namespace talvon
