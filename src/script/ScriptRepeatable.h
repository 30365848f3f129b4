// A run on the frame clock (--record, --replay, --fast) repeats: every clock
// and random number a script can read comes from the runtime. Math.random
// starts from the run's seed, and Date.now(), new Date() and Date() show the
// run's start date moved on with the game's clock.
#pragma once

#include <jsapi.h>

#include "platform/host/Clock.h"

namespace talvon {

// Replaces Math.random and Date in the current global. False with an
// exception pending if that fails.
bool DefineRepeatableRun(JSContext* cx, const host::RunStart& start);

}  // namespace talvon
