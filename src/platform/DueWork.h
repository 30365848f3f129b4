// Work that falls due while a game runs (a script's timers and promise
// reactions) and may run only where the runtime already waits or presents a
// frame: at every flip, in Delay and GetKey, and in each map-engine frame.
// The script host registers it; this layer knows nothing of scripts.
#pragma once

#include <cstdint>

namespace talvon {

struct DueWorkHook {
  void (*run)() = nullptr;  // runs whatever is due now
  // Milliseconds on the clock (host::GetTime) until the next work falls due,
  // 0 when some is due now; UINT32_MAX when none is waiting.
  uint32_t (*untilDue)() = nullptr;
};

// Replaces the hook; a default one removes it.
void SetDueWorkHook(const DueWorkHook& hook);

// Runs the work that is due, if a hook is registered.
void RunDueWork();

// The earlier of deadline and the moment the next work falls due, so that a
// wait wakes for it.
uint32_t DueWorkDeadline(uint32_t deadline);

}  // namespace talvon
