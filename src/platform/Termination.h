// SIGTERM and SIGINT end the runtime as closing the window does. The handler
// only records the request: the next pump of the window's messages (a
// waiting loop's, or the script watchdog's inside a running script) takes the
// exit on the main thread, where the open save files are written. A second
// signal, for a runtime stuck where nothing pumps, ends the process at once.
#pragma once

namespace talvon {

// Installed before SDL starts, which then leaves the handlers in place.
void InstallTerminationHandlers();

bool TerminationRequested();

// From now on a termination signal ends the process at once with this exit
// code, from the handler itself: for a wait that pumps nothing of ours (the
// fatal error's message box), with nothing left to write. True when a signal
// came already, which the caller ends with as well.
bool EndAtOnceOnTermination(int exit_code);

}  // namespace talvon
