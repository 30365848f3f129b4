// Promises rejected with no handler. SpiderMonkey tells of each as it is
// rejected, and again when a handler comes later; the ones still without a
// handler once the promise jobs have all run (ScriptJobs.h) are errors of
// their scripts, reported as an uncaught error is: a rejection that a later
// job of the same run handles is none, and one handled only after that (a
// .catch in a timer, in the next frame) comes too late.
//
// The error: an Error object rejected reads as that error thrown (its
// message, file, line and stack); any other value as "Uncaught (in promise)
// <value>" at the place the promise was rejected, else where it was made.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <js/GCVector.h>
#include <js/Promise.h>
#include <jsapi.h>

namespace talvon {

class ScriptContext;

class UnhandledRejections {
 public:
  explicit UnhandledRejections(JSContext* cx) : promises_(cx) {}

  // Installs the tracking on cx (null: removes it).
  static void Track(JSContext* cx, UnhandledRejections* rejections);

  // Ends the game of each script with a rejection still unhandled, the
  // first of each script counting, and forgets them all.
  void Report(JSContext* cx);

  // Forgets the rejections of a script that is going away.
  void Discard(const ScriptContext& owner);

 private:
  static void OnRejection(JSContext* cx, bool mutedErrors, JS::HandleObject promise,
                          JS::PromiseRejectionHandlingState state, void* data);
  void ReportOne(JSContext* cx, JS::HandleObject promise);

  // The promises in the order they were rejected, null once handled or
  // discarded; their ids (JS::GetPromiseID), and the slot of each id.
  JS::PersistentRootedObjectVector promises_;
  std::vector<uint64_t> ids_;
  std::unordered_map<uint64_t, size_t> slots_;
};

}  // namespace talvon
