#include "script/ScriptJobs.h"

#include <cstddef>
#include <utility>
#include <vector>

#include <js/GCAPI.h>
#include <js/GCVector.h>
#include <js/Promise.h>
#include <js/Realm.h>
#include <js/UniquePtr.h>

#include "script/ScriptContext.h"
#include "script/ScriptDispatch.h"
#include "script/ScriptFrames.h"
#include "script/ScriptRejections.h"
#include "script/ScriptTimers.h"

namespace talvon {

namespace {

// Calls that have run leave a list being drained in runs of at least this
// many.
constexpr size_t kMinRunToDrop = 256;

// Calls waiting to run, each with the context it belongs to. A discarded
// call stays in place as null until the drain has passed it, so that
// discarding never moves the calls a drain is running through.
class CallList {
 public:
  explicit CallList(JSContext* cx) : calls_(cx) {}

  bool Append(ScriptContext& owner, JSObject* call) {
    if (!calls_.append(call)) return false;
    owners_.push_back(&owner);
    return true;
  }

  // Runs the calls, and those appended meanwhile, until none is left, with
  // after_each after each. A drain started while one runs returns at once.
  // The calls already run leave the list as it goes, so that a loop of jobs
  // that each queue the next (an await in a for (;;)) holds only the
  // pending ones, not every job it ever ran.
  void Drain(JSContext* cx, void (*after_each)()) {
    if (draining_ || calls_.empty()) return;
    draining_ = true;
    JS::RootedObject call(cx);
    size_t next = 0;
    while (next < calls_.length()) {
      call = calls_[next];
      ScriptContext* owner = owners_[next];
      ++next;
      if (call) {
        owner->RunJob(cx, call, JS::HandleValueArray::empty());
        if (after_each) after_each();
      }
      if (next >= kMinRunToDrop && 2 * next >= calls_.length()) {
        DropFirst(next);
        next = 0;
      }
    }
    calls_.clear();
    owners_.clear();
    draining_ = false;
  }

  bool Empty() const { return calls_.empty(); }
  bool Draining() const { return draining_; }

  void Discard(const ScriptContext& owner) {
    for (size_t i = 0; i < owners_.size(); ++i) {
      if (owners_[i] == &owner) calls_[i].set(nullptr);
    }
  }

  void Swap(CallList& other) {
    std::swap(calls_.get(), other.calls_.get());
    std::swap(owners_, other.owners_);
    std::swap(draining_, other.draining_);
  }

 private:
  // As many have run as are left, so the calls moved up are paid for.
  void DropFirst(size_t n) {
    calls_.erase(calls_.begin(), calls_.begin() + n);
    owners_.erase(owners_.begin(), owners_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  JS::PersistentRootedObjectVector calls_;
  std::vector<ScriptContext*> owners_;
  bool draining_ = false;
};

class ScriptJobQueue final : public JS::JobQueue {
 public:
  explicit ScriptJobQueue(JSContext* cx) : jobs_(cx) {}

  JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }

  bool enqueuePromiseJob(JSContext*, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                         JS::HandleObject) override {
    ScriptContext* owner = ScriptContext::Owning(job);
    return !owner || jobs_.Append(*owner, job);  // without an owner nothing would run it
  }

  void runJobs(JSContext* cx) override { jobs_.Drain(cx, nullptr); }

  bool empty() const override { return jobs_.Empty(); }
  bool Draining() const { return jobs_.Draining(); }

  bool Enqueue(ScriptContext& owner, JSObject* job) { return jobs_.Append(owner, job); }
  void Discard(const ScriptContext& owner) { jobs_.Discard(owner); }

 private:
  // The queue as it was before a debugger's own work, put back afterwards.
  class SavedJobs final : public SavedJobQueue {
   public:
    SavedJobs(JSContext* cx, ScriptJobQueue& queue) : queue_(queue), jobs_(cx) { jobs_.Swap(queue.jobs_); }
    ~SavedJobs() override { jobs_.Swap(queue_.jobs_); }

   private:
    ScriptJobQueue& queue_;
    CallList jobs_;
  };

  js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override {
    auto saved = js::MakeUnique<SavedJobs>(cx, *this);
    if (!saved) JS_ReportOutOfMemory(cx);
    return saved;
  }

  CallList jobs_;
};

// Everything waiting, made with the context and gone before it.
struct ScriptWork {
  explicit ScriptWork(JSContext* cx) : cx(cx), jobs(cx), cleanups(cx), rejections(cx) {}
  JSContext* cx;
  ScriptJobQueue jobs;
  CallList cleanups;  // FinalizationRegistry callbacks the collector asked for
  ScriptTimers timers;
  ScriptFrames frames;
  DispatchQueue handedBack;  // from the engine's helper threads
  UnhandledRejections rejections;
};

ScriptWork* work = nullptr;

// The collector found objects of a FinalizationRegistry gone; their callbacks
// run at the next due-work point. Nothing here may collect.
void QueueCleanup(JSFunction* cleanup, JSObject*, void*) {
  JSObject* call = JS_GetFunctionObject(cleanup);
  if (ScriptContext* owner = ScriptContext::Owning(call)) work->cleanups.Append(*owner, call);
}

}  // namespace

bool InstallScriptJobQueue(JSContext* cx) {
  work = js_new<ScriptWork>(cx);
  if (!work) return false;
  JS::SetJobQueue(cx, &work->jobs);
  work->handedBack.Install(cx);
  JS::SetHostCleanupFinalizationRegistryCallback(cx, QueueCleanup, nullptr);
  UnhandledRejections::Track(cx, &work->rejections);
  return true;
}

void RemoveScriptJobQueue(JSContext* cx) {
  work->handedBack.ShutDown(cx);
  UnhandledRejections::Track(cx, nullptr);
  JS::SetHostCleanupFinalizationRegistryCallback(cx, nullptr, nullptr);
  JS::SetJobQueue(cx, nullptr);
  js_delete(work);
  work = nullptr;
}

// The end of a run of jobs is where the objects that WeakRef.deref handed
// out stop being held for it, and where a rejection still unhandled is an
// error (ScriptRejections.h).
void RunScriptJobs() {
  if (!work || work->jobs.Draining()) return;
  if (!work->jobs.empty()) {
    work->jobs.runJobs(work->cx);
    JS::ClearKeptObjects(work->cx);
  }
  work->rejections.Report(work->cx);
}

void RunDueScriptWork(const host::Clock& clock) {
  if (!work) return;
  work->handedBack.RunPending(work->cx);
  RunScriptJobs();
  work->cleanups.Drain(work->cx, RunScriptJobs);
  work->timers.RunDue(work->cx, clock, RunScriptJobs);
  JS::ClearKeptObjects(work->cx);
}

uint32_t UntilScriptWorkDue(const host::Clock& clock) {
  if (!work) return UINT32_MAX;
  if (!work->jobs.empty() || !work->cleanups.Empty() || work->handedBack.HasPending()) return 0;
  return work->timers.UntilNextDue(clock);
}

void RunFrameScriptWork() {
  if (work) work->frames.RunFrame(work->cx, RunScriptJobs);
}

double RequestScriptFrame(JSContext* cx, ScriptContext& owner, JS::HandleObject callback) {
  return work->frames.Request(cx, owner, callback);
}

void CancelScriptFrame(const ScriptContext& owner, double id) { work->frames.Cancel(owner, id); }

bool QueueScriptJob(JSContext* cx, ScriptContext& owner, JS::HandleObject callback) {
  if (work->jobs.Enqueue(owner, callback)) return true;
  JS_ReportOutOfMemory(cx);
  return false;
}

double AddScriptTimer(JSContext* cx, ScriptContext& owner, JS::HandleObject callback, const JS::HandleValueArray& args,
                      uint32_t delay, bool repeats) {
  return work->timers.Add(cx, owner, callback, args, delay, repeats);
}

void ClearScriptTimer(const ScriptContext& owner, double id) { work->timers.Clear(owner, id); }

void DiscardScriptJobs(const ScriptContext& owner) {
  if (!work) return;
  work->jobs.Discard(owner);
  work->cleanups.Discard(owner);
  work->rejections.Discard(owner);
  work->timers.Discard(owner);
  work->frames.Discard(owner);
}

}  // namespace talvon
