// Emscripten's file system resolves names itself, without confinement: the
// caller walks each name a part at a time instead.
#include "platform/host/ConfinedOpen.h"

#include <cerrno>

namespace talvon::host {

int OpenConfined(int, const char*, int) {
  errno = ENOSYS;
  return -1;
}

}  // namespace talvon::host
