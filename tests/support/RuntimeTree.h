// A runnable copy of build/dist in a temporary directory, for end-to-end tests
// that start the runtime itself, headless, and read what it wrote.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace talvon::test {

struct RunResult {
  int exit_code = -1;  // -1 if it did not exit normally (killed, crashed)
  std::string output;  // standard output and standard error together
  bool timed_out = false;
  long peak_kilobytes = -1;           // the runtime's peak resident memory, once it ended by itself
  long long ms_after_terminate = -1;  // from the SIGTERM of terminate_on_output to the end, if sent
};

struct RunOptions {
  // What is run, by its path in the tree: the runtime, a tool linked beside
  // it, or MakeInstalled's usr/bin/talvon.
  std::string program = "talvon";
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;  // added to the test's environment
  int timeout_ms = 60000;                                // then killed; generous, for the sanitizer build
  std::string terminate_on_output;  // send SIGTERM (the window manager's close) once the output holds this text
  std::string kill_on_file;         // SIGKILL (a crash: nothing more is written) once this file of the tree exists
  int kill_after_ms = -1;           // SIGKILL once this long has passed (to the millisecond), if not negative
  std::function<void(int pid)> while_running;  // called about every 20 ms with the runtime's process id

  // Close the window once the runtime has shown a frame: the recording
  // driver then reports every flip on standard error.
  void CloseAtFirstFrame() {
    env.emplace_back("RECORDING_DRIVER_FLIP_REPORT", "1");
    terminate_on_output = "FlipScreen drew";
  }
};

class RuntimeTree {
 public:
  // The executable is hard-linked (so it finds this tree as its own
  // directory); system/ resources and drivers are linked from build/dist, the
  // recording driver included. engine.ini names the recording driver. The
  // player's XDG directories are .player/data and .player/config of the tree.
  RuntimeTree();
  ~RuntimeTree();
  RuntimeTree(const RuntimeTree&) = delete;
  RuntimeTree& operator=(const RuntimeTree&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& contents, bool executable = false) const;
  void SetEngineIni(const std::string& contents) const { Write("engine.ini", contents); }
  // games/<name> with game.inf (name=<name>, script=main.js plus extra lines)
  // and scripts/main.js; returns the game's directory.
  std::string WriteGame(const std::string& name, const std::string& script, const std::string& extra_inf = "") const;

  RunResult Run(const RunOptions& options = {}) const;

  // Lays the tree out as installed under usr/ of the tree (the runtime as
  // usr/bin/talvon, the rest under usr/share/talvon, engine.ini copied and
  // system/ linked), all of it writable as root's is.
  void MakeInstalled() const;

 private:
  std::string path_;
};

}  // namespace talvon::test
