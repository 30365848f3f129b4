/*
 * Finished work passes from helper threads to the script thread through one mutex-guarded vector,
 * which is swapped out under the lock and run after it is released.
 */
#include "script/ScriptDispatch.h"

#include <utility>

namespace talvon {

void DispatchQueue::Install(JSContext* cx) { JS::InitDispatchToEventLoop(cx, Dispatch, this); }

// Called on a helper thread.
bool DispatchQueue::Dispatch(void* closure, JS::Dispatchable* work) {
  DispatchQueue& queue = *static_cast<DispatchQueue*>(closure);
  std::lock_guard<std::mutex> lock(queue.mutex_);
  if (queue.shutDown_) return false;
  queue.pending_.push_back(work);
  return true;
}

void DispatchQueue::RunPending(JSContext* cx) {
  std::vector<JS::Dispatchable*> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Work queued while this batch runs waits for the next call.
    ready.swap(pending_);
  }
  for (JS::Dispatchable* work : ready) work->run(cx, JS::Dispatchable::NotShuttingDown);
}

bool DispatchQueue::HasPending() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !pending_.empty();
}

void DispatchQueue::ShutDown(JSContext* cx) {
  std::vector<JS::Dispatchable*> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the same lock as the swap, so no item can enter the queue after this last emptying
    // and be left there.
    shutDown_ = true;
    ready.swap(pending_);
  }
  for (JS::Dispatchable* work : ready) work->run(cx, JS::Dispatchable::ShuttingDown);
  JS::ShutdownAsyncTasks(cx);
}

}  // namespace talvon
