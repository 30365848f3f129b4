#include "script/ScriptWatchdog.h"

#include <jsapi.h>

namespace talvon {

ScriptWatchdog::ScriptWatchdog(JSContext* cx, std::chrono::milliseconds interval)
    : cx_(cx), interval_(interval), thread_([this] { Run(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ScriptWatchdog::Arm() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = true;
  }
  wake_.notify_one();
}

void ScriptWatchdog::Disarm() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
  }
  wake_.notify_one();
}

void ScriptWatchdog::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    wake_.wait(lock, [this] { return armed_ || stopping_; });
    // A whole interval of the call still running, then one tick; a call that
    // ends sooner sends the thread back to sleep.
    while (!wake_.wait_for(lock, interval_, [this] { return !armed_ || stopping_; })) {
      tick_ = true;
      JS_RequestInterruptCallback(cx_);
    }
  }
}

}  // namespace talvon
