/*
 * Lays out a private directory from which the runtime can be started, and runs programs there as
 * child processes while gathering their output. The constructor links in the executable and
 * resources, and the writing methods add games and settings. Run then forks, has ExecRuntime turn
 * the child into the chosen program, and watches it from a polling loop until it ends or is
 * killed. The methods share no state but path_, so files a program reads at its start must be
 * written before Run.
 */
#include "support/RuntimeTree.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talvon::test {
namespace fs = std::filesystem;

namespace {

long long NowMs() {
  timespec ts{};
  // The monotonic clock does not jump when the system time is set, so differences are good for
  // timeouts; 2 s and 345678901 ns give 2345.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Links every entry of from into to, descending into directories so that a
// test can still add files of its own beside the linked ones.
void LinkTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    if (entry.is_directory()) {
      LinkTree(entry.path(), target);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
}

[[noreturn]] void ExecRuntime(const std::string& tree, const RunOptions& options, int out_fd) {
  dup2(out_fd, STDOUT_FILENO);
  dup2(out_fd, STDERR_FILENO);
  const int null_fd = open("/dev/null", O_RDONLY);
  dup2(null_fd, STDIN_FILENO);  // never a terminal: config writes defaults
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The player's data and settings stay inside the tree, apart from the
  // machine's own player.
  const std::string exe = tree + "/" + options.program;
  setenv("XDG_DATA_HOME", (tree + "/.player/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tree + "/.player/config").c_str(), 1);
  // These come last and overwrite, so a test can replace any of the settings above.
  for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(exe.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stream flushes that fork
  // copied from the test program; Run then reports exit code 127.
  _exit(127);
}

}  // namespace

RuntimeTree::RuntimeTree() {
  const fs::path base = fs::path(TALVON_DIST).parent_path() / "e2e";
  fs::create_directories(base);
  std::string pattern = (base / "run-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
  fs::create_hard_link(fs::path(TALVON_DIST) / "talvon", *this / "talvon");
  LinkTree(fs::path(TALVON_DIST) / "system", *this / "system");
  // LinkTree has made system/video a real directory here, so this link lands in the tree and not
  // in TALVON_DIST.
  fs::create_symlink(fs::path(TALVON_TEST_DRIVERS) / "recording.so", *this / "system/video/recording.so");
  fs::create_directories(*this / "games");
  SetEngineIni("[Video]\nDriver=recording.so\n");
}

RuntimeTree::~RuntimeTree() {
  std::error_code ignored;
  // Symbolic links are removed, not followed, so TALVON_DIST keeps its files; the error code keeps
  // a failure from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

std::string RuntimeTree::Write(const std::string& name, const std::string& contents, bool executable) const {
  const std::string full = *this / name;
  fs::create_directories(fs::path(full).parent_path());
  std::ofstream(full, std::ios::binary | std::ios::trunc) << contents;
  if (executable) fs::permissions(full, fs::perms::owner_all, fs::perm_options::add);
  return full;
}

void RuntimeTree::MakeInstalled() const {
  fs::create_directories(*this / "usr/bin");
  fs::create_directories(*this / "usr/share/talvon/games");
  fs::create_hard_link(fs::path(TALVON_DIST) / "talvon", *this / "usr/bin/talvon");
  fs::create_directory_symlink(*this / "system", *this / "usr/share/talvon/system");
  // Copies the settings as they are now: a later SetEngineIni changes the tree's own engine.ini
  // alone.
  fs::copy_file(*this / "engine.ini", *this / "usr/share/talvon/engine.ini");
}

std::string RuntimeTree::WriteGame(const std::string& name, const std::string& script,
                                   const std::string& extra_inf) const {
  const std::string directory = "games/" + name;
  Write(directory + "/game.inf", "name=" + name + "\nscript=main.js\n" + extra_inf);
  Write(directory + "/scripts/main.js", script);
  return *this / directory;
}

RunResult RuntimeTree::Run(const RunOptions& options) const {
  RunResult result;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    ExecRuntime(path_, options, pipe_fds[1]);
  }
  // If the parent kept this end open, the last reads below would wait forever for the end of the
  // output.
  close(pipe_fds[1]);
  const long long start = NowMs();
  long long terminated_at = -1;
  int status = 0;
  rusage usage{};
  for (;;) {
    pollfd fd{pipe_fds[0], POLLIN, 0};
    // Waits at most 20 ms, and less when the kill is nearer: kill_after_ms 50 with 45 ms gone
    // waits 5 ms.
    const long long to_kill = options.kill_after_ms < 0 ? 20 : options.kill_after_ms - (NowMs() - start);
    if (poll(&fd, 1, static_cast<int>(std::clamp(to_kill, 0LL, 20LL))) > 0) {
      char buffer[4096];
      const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
    }
    // Checked after every read: a runtime that writes all the time (a line a
    // frame) must still be closed and timed.
    if (wait4(child, &status, WNOHANG, &usage) == child) {
      result.peak_kilobytes = usage.ru_maxrss;
      if (terminated_at >= 0) result.ms_after_terminate = NowMs() - terminated_at;
      break;
    }
    // The child is not reaped yet, so its process id cannot have passed to another process.
    if (options.while_running) options.while_running(child);
    const long long elapsed = NowMs() - start;
    // The whole output is searched in every pass, so a text split between two reads is still
    // found.
    const bool seen =
        !options.terminate_on_output.empty() && result.output.find(options.terminate_on_output) != std::string::npos;
    if (terminated_at < 0 && seen) {
      kill(child, SIGTERM);
      terminated_at = NowMs();
    }
    const bool kill_due = options.kill_after_ms >= 0 && elapsed >= options.kill_after_ms;
    if (kill_due || (!options.kill_on_file.empty() && fs::exists(*this / options.kill_on_file))) {
      kill(child, SIGKILL);
      // Unless the child exited just before, status now tells of a signal and exit_code stays -1.
      waitpid(child, &status, 0);
      break;
    }
    if (elapsed > options.timeout_ms) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      result.timed_out = true;
      break;
    }
  }
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, size_t(n));
  close(pipe_fds[0]);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace talvon::test
