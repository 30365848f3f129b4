/*
 * Makes SpiderMonkey wrap objects of other compartments with a handler that passes calls and
 * constructions to the script owning the callee. Other operations keep the behaviour inherited
 * from the plain cross-compartment wrapper.
 */
#include "script/ScriptBoundary.h"

#include <js/Wrapper.h>
#include <js/WrapperCallbacks.h>
#include <jsapi.h>

#include "script/ScriptContext.h"

namespace talvon {
namespace {

class ScriptBoundary : public js::CrossCompartmentWrapper {
 public:
  constexpr ScriptBoundary() : js::CrossCompartmentWrapper(0) {}

  bool call(JSContext* cx, JS::HandleObject wrapper, const JS::CallArgs& args) const override {
    return Across(cx, wrapper, [&] { return js::CrossCompartmentWrapper::call(cx, wrapper, args); });
  }
  bool construct(JSContext* cx, JS::HandleObject wrapper, const JS::CallArgs& args) const override {
    return Across(cx, wrapper, [&] { return js::CrossCompartmentWrapper::construct(cx, wrapper, args); });
  }

 private:
  // A callee of no script's (a realm the engine made for itself) is
  // simply called.
  static bool Across(JSContext* cx, JS::HandleObject wrapper, const std::function<bool()>& call) {
    // The wrapper belongs to the caller's compartment, so it is unwrapped first to find the script
    // that owns the function itself.
    ScriptContext* callee = ScriptContext::Owning(js::UncheckedUnwrap(wrapper));
    return callee ? callee->CallFromAnotherScript(cx, call) : call();
  }
};

// Wrappers keep a pointer to this handler, so it has to outlive them all.
const ScriptBoundary kBoundary;

JSObject* Wrap(JSContext* cx, JS::HandleObject, JS::HandleObject object) {
  return js::Wrapper::New(cx, object, &kBoundary);
}

const JSWrapObjectCallbacks kWrapCallbacks = {Wrap, nullptr};

}  // namespace

void InstallScriptBoundary(JSContext* cx) { JS_SetWrapObjectCallbacks(cx, &kWrapCallbacks); }

}  // namespace talvon
