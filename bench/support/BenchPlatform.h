// The one platform of a benchmark program: what its benchmarks draw on, time
// and load files with.
#pragma once

#include "platform/Platform.h"

namespace talvon::bench {

Platform& BenchPlatform();

}  // namespace talvon::bench
