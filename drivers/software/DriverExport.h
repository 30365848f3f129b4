// Drivers are built with hidden symbols; only the entry points (and, for the
// recording driver, its test hooks) are exported, with C linkage.
#pragma once

#include "platform/VideoDriverHost.h"

#define TALVON_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace talvon {

// What a driver's ConnectVideoDriver keeps: the host's table when it is of the
// driver's own version and as large as the driver reads it, else none.
inline const TalvonDriverHost* AcceptedHost(const TalvonDriverHost* host) {
  const bool ours = host && host->version == TALVON_VIDEO_DRIVER_VERSION && host->size >= sizeof(TalvonDriverHost);
  return ours ? host : nullptr;
}

}  // namespace talvon
