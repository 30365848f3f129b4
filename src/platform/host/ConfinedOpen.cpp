/*
 * Makes the openat2 system call directly with a zeroed request, and passes back its result with
 * errno as the kernel left it.
 */
#include "platform/host/ConfinedOpen.h"

#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace talvon::host {

int OpenConfined(int directory, const char* name, int flags) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, directory, name, &how, sizeof how));
}

}  // namespace talvon::host
