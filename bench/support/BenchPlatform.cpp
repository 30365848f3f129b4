#include "BenchPlatform.h"

namespace talvon::bench {

// Made at the first use and kept for the whole program, as the runtime keeps
// its own.
Platform& BenchPlatform() {
  static Platform platform;
  return platform;
}

}  // namespace talvon::bench
