/*
 * Runs other programs for the benchmarks and measures them from outside. Start forks and execs a
 * silenced child, and whoever holds the pid must reap it once, through Stop or through the polling
 * loop that times a program to its end. Figures for a live process are parsed from /proc, while
 * those of a finished one come from the kernel's accounting at the wait. The X display helper uses
 * the same Start, so a server it launches is ended with Stop.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace talvon::bench {

pid_t Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env) {
  std::fflush(stdout);  // or the child would print it again
  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    // execvp finds the end of the arguments by this null pointer. The pointers borrow from argv,
    // which outlives the call.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, and CpuSecondsToEnd turns the 127 into -1.
    _exit(127);
  }
  return child;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

double CpuSecondsToEnd(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& env, double timeout_seconds) {
  const pid_t child = Start(argv, env);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  int status = 0;
  rusage usage{};
  // With WNOHANG, wait4 gives 0 while the child still runs. The result is processor time from
  // usage, so the 5 ms sleep between polls does not coarsen it.
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the name (which may hold spaces) start at the state;
  // utime and stime are the 12th and 13th of them.
  const size_t close = text.rfind(')');
  unsigned long utime = 0, stime = 0;
  // close + 2 steps over the bracket and the space after it. The starred fields are not counted by
  // sscanf, so success is 2; a process that is gone leaves the text empty and gives 0.
  if (close == std::string::npos ||
      std::sscanf(text.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return 0;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::string Display(const char* fallback, pid_t* server) {
  const char* display = std::getenv("DISPLAY");
  *server = 0;
  // An empty DISPLAY counts as unset. On this path *server stays 0, which tells the caller there
  // is no server to stop.
  if (display && *display) return display;
  *server = Start({"Xvfb", fallback, "-screen", "0", "1920x1200x24"}, {});
  // Ready once its socket is there, and a moment later for a loaded machine.
  const std::string socket = std::string("/tmp/.X11-unix/X") + (fallback + 1);
  // fallback + 1 drops the colon, so ":93" waits for X93. The wait ends after 100 tries of 50 ms,
  // about 5 seconds, whether or not the socket came.
  for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return fallback;
}

}  // namespace talvon::bench
