// The game's clock as the web's functions see it: performance.now, and the
// cancelling of timers and animation frames. What sets them keeps a script's
// function, so it is raw (LibraryTimers.cpp).
#include "script/Library.h"

namespace talvon::library {

void ScriptPerformanceNow(Call& call) { call.ReturnNumber(call.Script().Now()); }

// clearTimeout and clearInterval both: each takes the other's ids, as in
// browsers.
void ScriptClearTimer(Call& call) { call.Script().ClearTimer(call.Number(0)); }

void ScriptCancelAnimationFrame(Call& call) { call.Script().CancelAnimationFrame(call.Number(0)); }

}  // namespace talvon::library
