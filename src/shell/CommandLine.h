// The runtime's command line: the game to run after -game, among words that
// are otherwise ignored (as the Windows runtime ignored them), and the options
// of one run (platform/RunOptions.h).
#pragma once

#include <string>

#include "platform/RunOptions.h"

namespace talvon {

// Fills options from argv[1..argc-1]; false with a one-line reason for an
// unknown double-dash option or a missing or bad value.
bool ParseCommandLine(int argc, char** argv, RunOptions& options, std::string& error);

std::string UsageText();
// "Talvon " and the version, a line; the version alone.
std::string VersionText();
std::string VersionNumber();

}  // namespace talvon
