#include "script/ScriptJobs.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include <js/GCAPI.h>
#include <js/GCVector.h>
#include <js/Promise.h>
#include <js/Realm.h>
#include <js/UniquePtr.h>

#include "platform/DueWork.h"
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
  void Drain(JSContext* cx, const std::function<void()>& after_each) {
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

}  // namespace

// Everything waiting, made with the context and gone before it.
struct ScriptJobs::Work {
  Work(JSContext* cx, const host::Clock& clock) : cx(cx), jobs(cx), cleanups(cx), timers(clock), rejections(cx) {}
  JSContext* cx;
  ScriptJobQueue jobs;
  CallList cleanups;  // FinalizationRegistry callbacks the collector asked for
  ScriptTimers timers;
  ScriptFrames frames;
  DispatchQueue handedBack;  // from the engine's helper threads
  UnhandledRejections rejections;
};

namespace {

// The collector found objects of a FinalizationRegistry gone; their callbacks
// run at the next due-work point. Nothing here may collect.
void QueueCleanup(JSFunction* cleanup, JSObject*, void* data) {
  JSObject* call = JS_GetFunctionObject(cleanup);
  if (ScriptContext* owner = ScriptContext::Owning(call)) static_cast<CallList*>(data)->Append(*owner, call);
}

}  // namespace

ScriptJobs::ScriptJobs(JSContext* cx, DueWork& due_work, const host::Clock& clock)
    : due_work_(due_work), work_(std::make_unique<Work>(cx, clock)) {}

std::unique_ptr<ScriptJobs> ScriptJobs::Install(JSContext* cx, DueWork& due_work, const host::Clock& clock) {
  std::unique_ptr<ScriptJobs> jobs(new ScriptJobs(cx, due_work, clock));
  Work& work = *jobs->work_;
  JS::SetJobQueue(cx, &work.jobs);
  work.handedBack.Install(cx);
  JS::SetHostCleanupFinalizationRegistryCallback(cx, QueueCleanup, &work.cleanups);
  UnhandledRejections::Track(cx, &work.rejections);
  ScriptJobs* self = jobs.get();
  due_work.SetHook(
      DueWorkHook{[self] { self->RunDue(); }, [self] { return self->UntilDue(); }, [self] { self->RunFrame(); }});
  return jobs;
}

ScriptJobs::~ScriptJobs() {
  JSContext* cx = work_->cx;
  due_work_.SetHook(DueWorkHook{});
  work_->handedBack.ShutDown(cx);
  UnhandledRejections::Track(cx, nullptr);
  JS::SetHostCleanupFinalizationRegistryCallback(cx, nullptr, nullptr);
  JS::SetJobQueue(cx, nullptr);
}

uint32_t ScriptJobs::UntilDue() {
  if (!work_->jobs.empty() || !work_->cleanups.Empty() || work_->handedBack.HasPending()) return 0;
  return work_->timers.UntilNextDue();
}

// The end of a run of jobs is where the objects that WeakRef.deref handed
// out stop being held for it, and where a rejection still unhandled is an
// error (ScriptRejections.h).
void ScriptJobs::RunJobs() {
  Work& work = *work_;
  if (work.jobs.Draining()) return;
  if (!work.jobs.empty()) {
    work.jobs.runJobs(work.cx);
    JS::ClearKeptObjects(work.cx);
  }
  work.rejections.Report(work.cx);
}

void ScriptJobs::RunDue() {
  Work& work = *work_;
  const std::function<void()> runJobs = [this] { RunJobs(); };
  work.handedBack.RunPending(work.cx);
  RunJobs();
  work.cleanups.Drain(work.cx, runJobs);
  work.timers.RunDue(work.cx, runJobs);
  JS::ClearKeptObjects(work.cx);
}

void ScriptJobs::RunFrame() {
  work_->frames.RunFrame(work_->cx, [this] { RunJobs(); });
}

double ScriptJobs::RequestFrame(JSContext* cx, ScriptContext& owner, JS::HandleObject callback) {
  return work_->frames.Request(cx, owner, callback);
}

void ScriptJobs::CancelFrame(const ScriptContext& owner, double id) { work_->frames.Cancel(owner, id); }

bool ScriptJobs::Queue(JSContext* cx, ScriptContext& owner, JS::HandleObject callback) {
  if (work_->jobs.Enqueue(owner, callback)) return true;
  JS_ReportOutOfMemory(cx);
  return false;
}

double ScriptJobs::AddTimer(JSContext* cx, ScriptContext& owner, JS::HandleObject callback,
                            const JS::HandleValueArray& args, uint32_t delay, bool repeats) {
  return work_->timers.Add(cx, owner, callback, args, delay, repeats);
}

void ScriptJobs::ClearTimer(const ScriptContext& owner, double id) { work_->timers.Clear(owner, id); }

void ScriptJobs::Discard(const ScriptContext& owner) {
  Work& work = *work_;
  work.jobs.Discard(owner);
  work.cleanups.Discard(owner);
  work.rejections.Discard(owner);
  work.timers.Discard(owner);
  work.frames.Discard(owner);
}

}  // namespace talvon
