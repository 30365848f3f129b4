#include "script/FunctionCallback.h"

#include "script/ScriptValues.h"

namespace talvon {
namespace {

class FunctionCallback : public ScriptCallback {
 public:
  FunctionCallback(JSContext* cx, ScriptContext& owner, JS::HandleObject function)
      : owner_(owner), function_(cx, function) {}

  const GameScript* Owner() const override { return &owner_; }

  // The name is made in the function's realm, where the call runs. Without
  // the memory for it the call is not made.
  void Call(const std::string& person) override {
    JSContext* cx = owner_.Host().Context();
    if (!cx) return;
    JS::RootedObject function(cx, function_);
    JSAutoRealm realm(cx, function);
    JS::RootedValue name(cx);
    if (!TextToValue(cx, person, &name)) {
      JS_ClearPendingException(cx);
      return;
    }
    owner_.RunJob(cx, function, JS::HandleValueArray(name));
  }

 private:
  ScriptContext& owner_;
  JS::PersistentRootedObject function_;
};

}  // namespace

ScriptCallbackPtr NewFunctionCallback(JSContext* cx, ScriptContext& owner, JS::HandleObject function) {
  return std::make_shared<FunctionCallback>(cx, owner, function);
}

}  // namespace talvon
