// A running script never locks the window: the runtime, headless, hears the
// window's close inside a loop that never calls the library, inside a long
// Delay, inside endless promise jobs and inside a text call on a huge
// string, and stops a script that keeps everything it allocates.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "script/AddressSanitizer.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// The close (SIGTERM, as the window manager's) ends the runtime as Alt+F4
// does, with the open file written, whether the script spins or sleeps.
TEST(RunningScript, ClosingTheWindowEndsAnEndlessLoopOrALongWait) {
  for (const char* wait : {"while (true) {}", "Delay(600000);"}) {
    SCOPED_TRACE(wait);
    RuntimeTree tree;
    tree.WriteGame("g", std::string("function game() {\n"
                                    "  var f = OpenFile('progress');\n"
                                    "  f.write('level', 7);\n"
                                    "  FlipScreen();\n  ") +
                            wait + "\n}\n");
    RunOptions options;
    options.args = {"-game", "g"};
    options.env = {{"RECORDING_DRIVER_FLIP_REPORT", "1"}};
    options.terminate_on_output = "FlipScreen drew";  // the last call before the wait
    const test::RunResult result = tree.Run(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(test::ReadFile(tree / "games/g/save/progress"), "level=7\n\n");
  }
}

// A game that makes a string of the given size from the text, joins it into
// one piece (the string's own memory), says "calling", makes the call and
// then spins; the test closes the window once it has said so.
test::RunResult RunHugeTextCall(const char* text, long kilobytes, const std::string& call) {
  RuntimeTree tree;
  tree.WriteGame("g", std::string("function game() {\n  var s = ") + text + ".repeat(" +
                          std::to_string(kilobytes * 1024) + " / " + text +
                          ".length);\n"
                          "  s.indexOf('y');\n  console.log('calling');\n  " +
                          call + "\n  while (true) {}\n}\n");
  RunOptions options;
  options.args = {"-game", "g"};
  options.terminate_on_output = "calling";
  return tree.Run(options);
}

// Text calls read a string where it lies and stop at what can show or be
// counted, so half a gigabyte of text takes little memory beyond the string
// and the close is heard within moments. Each case is the worst its call
// meets: a width summed to the end, a line starting far left of the screen,
// words along a line that never wraps, a console line.
TEST(RunningScript, TextCallsOnAHugeStringTakeLittleMoreThanItAndHearTheClose) {
#ifdef TALVON_ASAN
  constexpr long kStringKilobytes = 16 * 1024;  // the unoptimised build reads it 20 to 40 times slower
#else
  constexpr long kStringKilobytes = 512 * 1024;
#endif
  constexpr long long kCloseMs = 3000;  // a watchdog tick after the call, on a busy machine
  const test::RunResult without = RunHugeTextCall("'x'", kStringKilobytes, "");
  ASSERT_EQ(without.exit_code, 0) << without.output;
  ASSERT_GT(without.peak_kilobytes, kStringKilobytes);
  const struct {
    const char* text;
    const char* call;
  } cases[] = {
      {"'x'", "StringWidth(s);"},
      {"'x'", "DrawText(-2147483648, 0, s);"},
      {"'x '", "DrawTextBox(0, 0, 2147483647, 240, 0, s);"},
      {"'x'", "console.log(s);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const test::RunResult result = RunHugeTextCall(c.text, kStringKilobytes, c.call);
    EXPECT_EQ(result.exit_code, 0) << result.output.substr(0, 1000);
    EXPECT_GE(result.ms_after_terminate, 0);
    EXPECT_LT(result.ms_after_terminate, kCloseMs);
    EXPECT_LT(result.peak_kilobytes - without.peak_kilobytes, kStringKilobytes / 2);
  }
}

// The loop the guard once took two minutes and more than a gigabyte to stop.
TEST(RunningScript, RunawayAllocationEndsTheGameAsOutOfMemory) {
  RuntimeTree tree;
  tree.WriteGame("g",
                 "function game() {\n"
                 "  var a = [];\n"
                 "  while (true) a.push(new Array(1000).fill('x'.repeat(100)).join('') + a.length);\n"
                 "}\n");
  const std::string message = "Script error in 'scripts/main.js', line: 3\n\nout of memory\n";
  RunOptions options;
  options.args = {"-game", "g"};
  options.terminate_on_output = message;
  options.timeout_ms = 60000;  // a few seconds here, longer under the sanitizers
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
}

// AddressSanitizer holds freed memory back from reuse (256 MB of it): held
// to a little, the peak of a runtime built with it is the runtime's own.
std::string WithSmallQuarantine() {
  const char* set = std::getenv("ASAN_OPTIONS");
  return (set && *set ? std::string(set) + ":" : std::string()) + "quarantine_size_mb=16";
}

// The resident memory of a running process, in kilobytes; 0 if unknown.
long ResidentKilobytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Jobs that each queue the next and keep nothing: the queue holds only the
// pending one, and the collector keeps up while they run, so the runtime
// stays flat until the window's close ends it. Its growth is measured
// between its first second and its third, which a loaded machine or the
// sanitizers' own memory does not move (at a leak of the jobs run, it grew
// by 200 MB in those two seconds).
TEST(RunningScript, EndlessPromiseJobsThatKeepNothingStayFlatUntilClosed) {
  constexpr auto kSettled = std::chrono::seconds(1);
  constexpr auto kRunFor = std::chrono::seconds(3);
  constexpr long kGrowthLimitKb = 64 << 10;
  const char* const loops[] = {
      "(async function () { for (;;) await null; })();",
      "function f() { Promise.resolve().then(f); }\nf();",
      "var ring = new Array(10000), i = 0;\n"
      "(async function () { for (;;) { await null; ring[i++ % 10000] = { n: i, s: 'x' + i }; } })();",
  };
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    RuntimeTree tree;
    tree.WriteGame("g", std::string(loop) + "\nfunction game() { }\n");
    RunOptions options;
    options.args = {"-game", "g", "--headless"};
    options.env = {{"ASAN_OPTIONS", WithSmallQuarantine()}};
    const auto start = std::chrono::steady_clock::now();
    long settled_kb = 0, largest_kb = 0;
    bool closed = false;
    options.while_running = [&](int pid) {
      if (closed) return;
      const auto ran = std::chrono::steady_clock::now() - start;
      const long resident_kb = ResidentKilobytes(pid);
      if (ran >= kSettled) {
        if (settled_kb == 0) settled_kb = resident_kb;
        largest_kb = std::max(largest_kb, resident_kb);
      }
      if (ran < kRunFor) return;
      kill(pid, SIGTERM);
      closed = true;
    };
    const test::RunResult result = tree.Run(options);
    EXPECT_TRUE(closed && !result.timed_out && result.exit_code == 0) << "not ended by the close: " << result.output;
    EXPECT_GT(settled_kb, 0);
    EXPECT_LT(largest_kb - settled_kb, kGrowthLimitKb) << "from " << settled_kb << " kB";
  }
}

// A chain whose every promise is resolved with the next holds all of them
// (each waits on the next), as in any engine: it still ends as out of
// memory.
TEST(RunningScript, APromiseChainThatHoldsItsLinksEndsAsOutOfMemory) {
  RuntimeTree tree;
  tree.SetEngineIni("[Video]\nDriver=recording.so\n[Script]\nHeapLimit=64\n");
  tree.WriteGame("g",
                 "function f() { return Promise.resolve().then(f); }\n"
                 "f();\n"
                 "function game() { }\n");
  RunOptions options;
  options.args = {"-game", "g", "--headless"};
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1);
  // Where it runs out is the engine's: in f, or between jobs (no line).
  EXPECT_NE(result.output.find("\n\nout of memory\n"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace talvon
