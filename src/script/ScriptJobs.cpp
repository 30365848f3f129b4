#include "script/ScriptJobs.h"

#include <utility>
#include <vector>

#include <jsapi.h>
#include <js/GCVector.h>
#include <js/Promise.h>
#include <js/Realm.h>
#include <js/UniquePtr.h>

#include "script/ScriptContext.h"

namespace talvon {

namespace {

// The jobs waiting, each with the context it belongs to; a dropped job stays
// in place as null until the queue is emptied, so that dropping never moves
// the job a drain is running.
class ScriptJobQueue final : public JS::JobQueue {
 public:
  explicit ScriptJobQueue(JSContext* cx) : jobs_(cx) {}

  JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }

  bool enqueuePromiseJob(JSContext*, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                         JS::HandleObject) override {
    auto* owner = static_cast<ScriptContext*>(JS::GetRealmPrivate(JS::GetObjectRealmOrNull(job)));
    if (!owner) return true;  // not a script's: nothing would run it
    if (!jobs_.append(job)) return false;
    owners_.push_back(owner);
    return true;
  }

  void runJobs(JSContext* cx) override {
    if (draining_) return;
    draining_ = true;
    JS::RootedObject job(cx);
    for (size_t next = 0; next < jobs_.length(); ++next) {
      job = jobs_[next];
      if (job) owners_[next]->RunJob(cx, job);
    }
    jobs_.clear();
    owners_.clear();
    draining_ = false;
  }

  bool empty() const override { return jobs_.empty(); }

  void Discard(const ScriptContext& owner) {
    for (size_t i = 0; i < owners_.size(); ++i) {
      if (owners_[i] == &owner) jobs_[i].set(nullptr);
    }
  }

 private:
  // The queue as it was before a debugger's own work, put back afterwards.
  class SavedJobs final : public SavedJobQueue {
   public:
    SavedJobs(JSContext* cx, ScriptJobQueue& queue) : queue_(queue), jobs_(cx) {
      std::swap(jobs_.get(), queue.jobs_.get());
      std::swap(owners_, queue.owners_);
      std::swap(draining_, queue.draining_);
    }
    ~SavedJobs() override {
      std::swap(jobs_.get(), queue_.jobs_.get());
      std::swap(owners_, queue_.owners_);
      std::swap(draining_, queue_.draining_);
    }

   private:
    ScriptJobQueue& queue_;
    JS::PersistentRootedObjectVector jobs_;
    std::vector<ScriptContext*> owners_;
    bool draining_ = false;
  };

  js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override {
    auto saved = js::MakeUnique<SavedJobs>(cx, *this);
    if (!saved) JS_ReportOutOfMemory(cx);
    return saved;
  }

  JS::PersistentRootedObjectVector jobs_;
  std::vector<ScriptContext*> owners_;
  bool draining_ = false;
};

ScriptJobQueue* jobQueue = nullptr;
JSContext* jobContext = nullptr;

}  // namespace

bool InstallScriptJobQueue(JSContext* cx) {
  jobQueue = js_new<ScriptJobQueue>(cx);
  if (!jobQueue) return false;
  jobContext = cx;
  JS::SetJobQueue(cx, jobQueue);
  return true;
}

void RemoveScriptJobQueue(JSContext* cx) {
  JS::SetJobQueue(cx, nullptr);
  js_delete(jobQueue);
  jobQueue = nullptr;
  jobContext = nullptr;
}

void RunScriptJobs() {
  if (jobQueue && !jobQueue->empty()) jobQueue->runJobs(jobContext);
}

void DiscardScriptJobs(const ScriptContext& owner) {
  if (jobQueue) jobQueue->Discard(owner);
}

}  // namespace talvon
