#include "script/ScriptRejections.h"

#include <string>

#include <js/Class.h>
#include <js/Exception.h>
#include <js/Object.h>
#include <js/SavedFrameAPI.h>
#include <js/Symbol.h>

#include "script/ScriptContext.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

// The rejected value as text, running none of the script's code (its
// objects are named by their class, as "[object Object]").
std::string ReasonText(JSContext* cx, JS::HandleValue reason) {
  if (reason.isObject()) return std::string("[object ") + JS::GetClass(&reason.toObject())->name + "]";
  std::string text;
  if (reason.isSymbol()) {
    JS::RootedSymbol symbol(cx, reason.toSymbol());
    JSString* description = JS::GetSymbolDescription(symbol);
    if (description && !StringToText(cx, description, text)) JS_ClearPendingException(cx);
    return "Symbol(" + text + ")";
  }
  if (!ValueToText(cx, reason, text)) JS_ClearPendingException(cx);
  return text;
}

// The file and line of the newest frame of the script's own on the stack.
void PlaceOf(JSContext* cx, JS::HandleObject stack, ScriptError& error) {
  JS::RootedString source(cx);
  uint32_t line = 0;
  constexpr auto kOwnFrames = JS::SavedFrameSelfHosted::Exclude;
  if (JS::GetSavedFrameSource(cx, nullptr, stack, &source, kOwnFrames) != JS::SavedFrameResult::Ok || !source ||
      JS::GetSavedFrameLine(cx, nullptr, stack, &line, kOwnFrames) != JS::SavedFrameResult::Ok) {
    return;
  }
  if (JS::UniqueChars name = JS_EncodeStringToUTF8(cx, source)) {
    error.fileName = name.get();
    error.lineNumber = static_cast<int32_t>(line);
  } else {
    JS_ClearPendingException(cx);
  }
}

}  // namespace

void UnhandledRejections::Track(JSContext* cx, UnhandledRejections* rejections) {
  JS::SetPromiseRejectionTrackerCallback(cx, rejections ? OnRejection : nullptr, rejections);
}

// A promise is told of as unhandled at most once before it is handled, so
// a rejection handled later is found by its id. Out of memory, a rejection
// goes untracked: nothing here may fail.
void UnhandledRejections::OnRejection(JSContext*, bool, JS::HandleObject promise,
                                      JS::PromiseRejectionHandlingState state, void* data) {
  UnhandledRejections& self = *static_cast<UnhandledRejections*>(data);
  const uint64_t id = JS::GetPromiseID(promise);
  if (state == JS::PromiseRejectionHandlingState::Unhandled) {
    if (!self.promises_.append(promise)) return;
    self.ids_.push_back(id);
    self.slots_[id] = self.promises_.length() - 1;
    return;
  }
  const auto slot = self.slots_.find(id);
  if (slot == self.slots_.end()) return;
  self.promises_[slot->second].set(nullptr);
  self.slots_.erase(slot);
}

// Reporting an Error runs its toString, which may reject and handle more
// promises meanwhile: the list is walked by index as it grows.
void UnhandledRejections::Report(JSContext* cx) {
  if (promises_.empty()) return;
  JS::RootedObject promise(cx);
  for (size_t i = 0; i < promises_.length(); ++i) {
    promise = promises_[i];
    if (promise) ReportOne(cx, promise);
  }
  promises_.clear();
  ids_.clear();
  slots_.clear();
}

void UnhandledRejections::ReportOne(JSContext* cx, JS::HandleObject promise) {
  JSAutoRealm realm(cx, promise);
  ScriptContext* owner = ScriptContext::FromContext(cx);
  if (!owner || owner->HasError()) return;
  JS::RootedValue reason(cx, JS::GetPromiseResult(promise));
  JS::RootedObject error(cx, reason.isObject() ? &reason.toObject() : nullptr);
  if (error && JS_ErrorFromException(cx, error)) {
    JS::RootedObject stack(cx, JS::ExceptionStackOrNull(error));
    JS::SetPendingExceptionStack(cx, JS::ExceptionStack(cx, reason, stack));
    owner->EndGameWithPendingException(cx);
    return;
  }
  ScriptError uncaught;
  uncaught.message = "Uncaught (in promise) " + ReasonText(cx, reason);
  JS::RootedObject site(cx, JS::GetPromiseResolutionSite(promise));
  if (!site) site = JS::GetPromiseAllocationSite(promise);
  if (site) {
    PlaceOf(cx, site, uncaught);
    uncaught.stack = StackText(cx, site);
  }
  owner->EndGameWithError(uncaught);
}

void UnhandledRejections::Discard(const ScriptContext& owner) {
  for (size_t i = 0; i < promises_.length(); ++i) {
    if (!promises_[i] || ScriptContext::Owning(promises_[i]) != &owner) continue;
    slots_.erase(ids_[i]);
    promises_[i].set(nullptr);
  }
}

}  // namespace talvon
