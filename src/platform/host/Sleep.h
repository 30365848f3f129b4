// Sleeping in real time, under the runtime's clock (Clock.h), which decides
// when a wait sleeps at all: the one thing about waiting that differs between
// the machine's own threads and the browser's worker.
#pragma once

#include <cstdint>

namespace talvon::host {

// Sleeps ms milliseconds.
void SleepMs(uint32_t ms);
// Sleeps until the monotonic clock (CLOCK_MONOTONIC) reaches wake_us
// microseconds; at once when it has.
void SleepUntil(uint64_t wake_us);

}  // namespace talvon::host
