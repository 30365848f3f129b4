// A worker receives no signals: closing the page ends it, and nothing of the
// run is left to write then that the page has not been handed already.
#include "platform/Termination.h"

namespace talvon {

void InstallTerminationHandlers() {}

bool TerminationRequested() { return false; }

bool EndAtOnceOnTermination(int) { return false; }

}  // namespace talvon
