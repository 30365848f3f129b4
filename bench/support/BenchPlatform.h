// The one platform of a benchmark program and the script host over it:
// what its benchmarks draw on, time and load scripts with.
#pragma once

#include "platform/Platform.h"
#include "script/ScriptContext.h"

namespace talvon::bench {

Platform& BenchPlatform();
ScriptHost& BenchScripts();

}  // namespace talvon::bench
