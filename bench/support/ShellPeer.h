// SpiderMonkey 102's own shell, js102, the peer the script benchmarks run
// beside when it is installed: the same engine outside the runtime.
#pragma once

#include <string>
#include <vector>

namespace talvon::bench {

constexpr const char* kShellPath = "/usr/bin/js102";

// Whether the shell is installed (a benchmark skips the peer otherwise).
bool ShellAvailable();

// Runs the shell on the script files, in order, in one global; what it
// printed, or "" (after saying why on stderr) if it failed.
std::string RunShell(const std::vector<std::string>& files);

}  // namespace talvon::bench
