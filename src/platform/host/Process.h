#pragma once

#include <string>

namespace talvon::host {

// Starts a program with no arguments, inheriting our standard streams, and
// waits for it to end, looking every 100 ms. False if it could not start.
bool RunProgramAndWait(const std::string& path);

}  // namespace talvon::host
