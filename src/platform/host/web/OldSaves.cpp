// No earlier release of the runtime ran in a browser, so no save of the web
// player was ever kept anywhere but where it is kept now.
#include "platform/host/OldSaves.h"

namespace talvon::host {

bool MoveOldSaves(int, const std::string&, const std::string&) { return false; }

bool CopyOldSaves(int, int, const std::string&) { return false; }

}  // namespace talvon::host
