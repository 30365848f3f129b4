/*
 * Splits integer times into the seconds and nanoseconds of a timespec.
 */
#include "platform/host/Sleep.h"

#include <errno.h>
#include <time.h>

namespace talvon::host {

void SleepMs(uint32_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

void SleepUntil(uint64_t wake_us) {
  const timespec at{static_cast<time_t>(wake_us / 1000000), static_cast<long>(wake_us % 1000000) * 1000};
  // The deadline is absolute, so restarting after a signal adds no delay.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace talvon::host
