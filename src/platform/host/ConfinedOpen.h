// The kernel's own confinement of a name below a directory, which GameFiles
// opens with where the system has it: every link on the way is followed
// only while it stays below the directory, checked as the name resolves, so
// nothing can be swapped between a check and the open.
#pragma once

namespace talvon::host {

// Opens name below directory with flags (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_MAGICLINKS). A file descriptor, or -1 with errno: EXDEV for a
// name that leads out, ELOOP for one through a magic link, ENOSYS where the
// system has no such open (the caller then walks the name itself,
// PathWalk.h).
int OpenConfined(int directory, const char* name, int flags);

}  // namespace talvon::host
