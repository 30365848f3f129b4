// How persons and the party move: their command queues and speed, the
// functions a person runs each frame or when the leader talks to it or
// touches it, following, and the talk key.
#include <algorithm>
#include <cmath>
#include <string>

#include <js/Conversions.h>

#include "engine/MapEngine.h"
#include "script/FunctionCallback.h"
#include "script/Library.h"
#include "script/ScriptValues.h"

namespace talvon::library {

namespace {

// The fastest a person walks, in pixels a frame.
constexpr double kMaxSpeed = 64;

// The values of COMMAND_... and PERSON_... (FunctionLibrary.cpp).
enum Command { kCommandFace, kCommandStep, kCommandStepTile, kCommandWait, kCommandCall, kCommandCount };
enum Event { kEventUpdate, kEventTalk, kEventTouch, kEventCount };

// The queue of the person, or of the party for an empty name; null (the
// game ending) if there is none.
CommandQueue* QueueOf(const char* function, const std::string& name) {
  if (name.empty()) return IsPartyOrPerson(function, name) ? &CurrentMapEngine()->GetPersons().PartyCommands() : nullptr;
  MapPerson* person = PersonNamed(function, name);
  return person ? &person->commands : nullptr;
}

// A function of the queue's owner by name, then act(queue, args).
template <typename Act>
bool ActOnQueue(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, unsigned minimum, Act act) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, minimum)) return false;
  std::string owner;
  if (!ValueToText(cx, args[0], owner)) return false;
  args.rval().setUndefined();
  return act(owner, args) && ContinueUnlessError(script);
}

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

// The pixels of `tiles` tile steps in the direction: a tile's width for a
// move with a sideways part, else its height.
int32_t TilePixels(int32_t direction, int32_t tiles) {
  const Tileset& tileset = CurrentMapEngine()->GetMap()->GetTileset();
  const int64_t size = direction % 4 == 0 ? tileset.GetTileHeight() : tileset.GetTileWidth();
  return static_cast<int32_t>(std::clamp<int64_t>(size * tiles, 0, INT32_MAX));
}

// The command the arguments make; false (the game ending) for a command or
// direction there is none of.
bool MakeCommand(const Ints<3>& ints, PersonCommand& command) {
  const int32_t kind = ints[0];
  if (kind < 0 || kind >= kCommandCount) {
    EndWith("QueuePersonCommand", "command", std::to_string(kind), "is not a command");
    return false;
  }
  const bool turns = kind == kCommandFace || kind == kCommandStep || kind == kCommandStepTile;
  if (turns && (ints[1] < 0 || ints[1] > 7)) {
    EndWith("QueuePersonCommand", "direction", std::to_string(ints[1]), "is not 0 to 7");
    return false;
  }
  static const PersonCommand::Kind kKinds[] = {PersonCommand::kFace, PersonCommand::kStep, PersonCommand::kStep,
                                               PersonCommand::kWait, PersonCommand::kCall};
  command.kind = kKinds[kind];
  command.direction = turns ? ints[1] : 0;
  command.count = kind == kCommandStepTile ? TilePixels(ints[1], ints[2])
                  : kind == kCommandWait   ? ints[1]
                                           : ints[2];
  return true;
}

}  // namespace

bool ScriptSetPersonSpeed(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnQueue(cx, argc, vp, "SetPersonSpeed", 2, [cx](const std::string& owner, const JS::CallArgs& args) {
    double speed = 0;
    if (!JS::ToNumber(cx, args[1], &speed)) return false;
    if (!(speed > 0)) speed = 0;  // NaN too
    if (CommandQueue* queue = QueueOf("SetPersonSpeed", owner)) {
      queue->SetSpeed(static_cast<int32_t>(std::lround(std::min(speed, kMaxSpeed) * CommandQueue::kSpeedUnit)));
    }
    return true;
  });
}

bool ScriptGetPersonSpeed(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnQueue(cx, argc, vp, "GetPersonSpeed", 1, [](const std::string& owner, const JS::CallArgs& args) {
    if (CommandQueue* queue = QueueOf("GetPersonSpeed", owner)) {
      args.rval().setDouble(static_cast<double>(queue->Speed()) / CommandQueue::kSpeedUnit);
    }
    return true;
  });
}

// (name, command, argument, count): the count is 1 when left out.
bool ScriptQueuePersonCommand(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnQueue(cx, argc, vp, "QueuePersonCommand", 3, [cx](const std::string& owner, const JS::CallArgs& args) {
    Ints<3> ints = {0, 0, 1};  // command, argument, count
    JS::RootedObject function(cx);
    if (!ValueToInt(cx, args[1], ints[0])) return false;
    if (ints[0] == kCommandCall) {
      if (!FunctionArgument(cx, args[2], "QueuePersonCommand", false, &function)) return false;
    } else if (!ValueToInt(cx, args[2], ints[1])) {
      return false;
    }
    if (!args.get(3).isUndefined() && !ValueToInt(cx, args[3], ints[2])) return false;
    PersonCommand command;
    CommandQueue* queue = QueueOf("QueuePersonCommand", owner);
    if (!queue || !MakeCommand(ints, command)) return true;
    if (function) command.call = NewFunctionCallback(cx, *ScriptContext::FromContext(cx), function);
    queue->Push(std::move(command));
    return true;
  });
}

bool ScriptClearPersonCommands(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnQueue(cx, argc, vp, "ClearPersonCommands", 1, [](const std::string& owner, const JS::CallArgs&) {
    if (CommandQueue* queue = QueueOf("ClearPersonCommands", owner)) queue->Clear();
    return true;
  });
}

bool ScriptIsCommandQueueEmpty(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnQueue(cx, argc, vp, "IsCommandQueueEmpty", 1, [](const std::string& owner, const JS::CallArgs& args) {
    if (CommandQueue* queue = QueueOf("IsCommandQueueEmpty", owner)) args.rval().setBoolean(queue->IsEmpty());
    return true;
  });
}

// (name, event, function): null or undefined takes the event's function away.
bool ScriptSetPersonScript(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnQueue(cx, argc, vp, "SetPersonScript", 3, [cx](const std::string& owner, const JS::CallArgs& args) {
    int32_t event = 0;
    JS::RootedObject function(cx);
    if (!ValueToInt(cx, args[1], event) || !FunctionArgument(cx, args[2], "SetPersonScript", true, &function))
      return false;
    MapPerson* person = PersonNamed("SetPersonScript", owner);
    if (!person) return true;
    if (event < 0 || event >= kEventCount) {
      EndWith("SetPersonScript", "event", std::to_string(event), "is not an event");
      return true;
    }
    ScriptCallbackPtr* slots[] = {&person->on_update, &person->on_talk, &person->on_touch};
    *slots[event] = function ? NewFunctionCallback(cx, *ScriptContext::FromContext(cx), function) : nullptr;
    return true;
  });
}

// (name, leader, distance): the leader a person's name, "" for the party,
// or null to stop following.
bool ScriptSetPersonFollow(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnQueue(cx, argc, vp, "SetPersonFollow", 3, [cx](const std::string& owner, const JS::CallArgs& args) {
    std::string leader;
    int32_t distance = 0;
    const bool stop = args[1].isNull();
    if ((!stop && !ValueToText(cx, args[1], leader)) || !ValueToInt(cx, args[2], distance)) return false;
    MapPerson* person = PersonNamed("SetPersonFollow", owner);
    if (!person || (!stop && !IsPartyOrPerson("SetPersonFollow", leader))) return true;
    person->following = !stop;
    person->leader = leader;
    person->follow_distance = std::max(distance, 0);
    return true;
  });
}

bool ScriptSetTalkKey(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnInts<1>(cx, argc, vp, "SetTalkKey", [](ScriptContext&, const Ints<1>& key) {
    if (MapEngine* engine = GameMapEngine()) engine->SetTalkKey(key[0]);
  });
}

}  // namespace talvon::library
