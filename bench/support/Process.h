// What the benchmarks that run whole programs share: starting one with its
// output silenced, stopping it, reading its processor time and resident
// memory from /proc, and an X display to run on.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace talvon::bench {

// Starts argv[0] (found on PATH) with the variables added to its
// environment and its standard output and error sent to /dev/null.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env);
// SIGTERM, then waits for it.
void Stop(pid_t pid);
// Starts a program as Start does and waits for it to end: the processor time
// it used, user and system, all its threads, or -1 if it did not exit with 0
// within timeout_seconds (it is killed then).
double CpuSecondsToEnd(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& env, double timeout_seconds);

// User and system time of a process so far, all its threads, in seconds.
double CpuSeconds(pid_t pid);
// Its resident memory, in kB.
long ResidentKb(pid_t pid);

// $DISPLAY, or else an Xvfb started on `fallback` (":93"; its process in *server).
std::string Display(const char* fallback, pid_t* server);

}  // namespace talvon::bench
