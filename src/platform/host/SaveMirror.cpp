/*
 * Ignores its arguments, so callers need no case for native builds.
 */
#include "platform/host/SaveMirror.h"

namespace talvon::host {

void MirrorSaveFile(int, int, const std::string&) {}

}  // namespace talvon::host
