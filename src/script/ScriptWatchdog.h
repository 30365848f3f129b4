// A timer thread that makes a running script reach the engine's interrupt
// callback at a steady pace, even one that never calls the library
// (while (true) {}): there the window's messages are pumped and the memory
// guard checked. It ticks only while armed (a call into script is running)
// and sleeps on its condition variable otherwise.
//
// Only the request crosses threads (JS_RequestInterruptCallback is safe from
// any thread); everything the callback does runs on the main thread, inside
// the script, so window messages are still handled one by one in the order
// they came.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct JSContext;

namespace talvon {

class ScriptWatchdog {
 public:
  ScriptWatchdog(JSContext* cx, std::chrono::milliseconds interval);
  ~ScriptWatchdog();  // stops the thread and waits for it
  ScriptWatchdog(const ScriptWatchdog&) = delete;
  ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

  // A call into script begins or has ended; ticks come one interval after
  // arming, then every interval, until disarmed.
  void Arm();
  void Disarm();

  // For the interrupt callback: true if a tick came since the last call,
  // false for an interrupt the engine requested for its own reasons.
  bool TakeTick() { return tick_.exchange(false); }

 private:
  void Run();

  JSContext* const cx_;
  const std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = false;
  bool stopping_ = false;
  std::atomic<bool> tick_{false};
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace talvon
