// The person functions that keep a script's functions, so raw: the commands
// of QueuePersonCommand, COMMAND_CALL's among them, and the functions a
// person runs each frame or when the leader talks to it or touches it
// (SetPersonScript).
#include <string>

#include "engine/MapEngine.h"
#include "script/FunctionCallback.h"
#include "script/Library.h"
#include "script/LibraryAdapter.h"

namespace talvon::library {

namespace {

// The function argument of a command or an event: a function, or nothing
// (null or undefined) where `optional`; else a TypeError.
bool FunctionArgument(JSContext* cx, JS::HandleValue value, const char* name, bool optional,
                      JS::MutableHandleObject out) {
  if (value.isObject() && JS::IsCallable(&value.toObject())) {
    out.set(&value.toObject());
    return true;
  }
  if (optional && value.isNullOrUndefined()) return true;
  return ThrowTypeError(cx, std::string(name) + ": the function argument must be a function");
}

}  // namespace

// (name, command, argument, count): the count is 1 when left out.
bool ScriptQueuePersonCommand(RawCall& raw) {
  JSContext* cx = raw.cx;
  const JS::CallArgs& args = raw.args;
  const char* name = raw.call.Name();
  Ints<3> ints = {0, 0, 1};  // command, argument, count
  JS::RootedObject function(cx);
  if (!ValueToInt(cx, args[1], ints[0])) return false;
  if (ints[0] == kCommandCall) {
    if (!FunctionArgument(cx, args[2], name, false, &function)) return false;
  } else if (!ValueToInt(cx, args[2], ints[1])) {
    return false;
  }
  if (!args.get(3).isUndefined() && !ValueToInt(cx, args[3], ints[2])) return false;
  args.rval().setUndefined();
  PersonCommand command;
  CommandQueue* queue = QueueOf(raw.call, raw.call.Text(0));
  if (queue && MakePersonCommand(raw.call, ints, command)) {
    if (function) command.call = NewFunctionCallback(cx, raw.script, function);
    queue->Push(std::move(command));
  }
  return ContinueUnlessError(raw.script);
}

// (name, event, function): null or undefined takes the event's function away.
bool ScriptSetPersonScript(RawCall& raw) {
  const char* name = raw.call.Name();
  JS::RootedObject function(raw.cx);
  if (!FunctionArgument(raw.cx, raw.args[2], name, true, &function)) return false;
  raw.args.rval().setUndefined();
  MapPerson* person = PersonNamed(raw.call, raw.call.Text(0));
  const int32_t event = raw.call.Int(1);
  if (person && (event < 0 || event >= kEventCount)) {
    EndWith(raw.call, "event", std::to_string(event), "is not an event");
  } else if (person) {
    ScriptCallbackPtr* slots[] = {&person->on_update, &person->on_talk, &person->on_touch};
    *slots[event] = function ? NewFunctionCallback(raw.cx, raw.script, function) : nullptr;
  }
  return ContinueUnlessError(raw.script);
}

}  // namespace talvon::library
