// The directory stack through which the working directory is changed and
// restored: every EnterDirectory is matched by one LeaveDirectory.
#pragma once

#include <string>

namespace talvon {

// Pushes the working directory, then changes to name (which may be relative).
bool EnterDirectory(const std::string& name);
// Pops the most recently pushed directory and makes it the working one again.
bool LeaveDirectory();

}  // namespace talvon
