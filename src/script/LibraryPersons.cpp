// The persons of the current map: making and removing them, where they
// stand, and who stands where. Their movement is LibraryMovement.cpp's.
#include <cmath>
#include <string>

#include <js/Array.h>
#include <js/PropertyAndElement.h>

#include "engine/EngineAdditions.h"
#include "engine/GamePaths.h"
#include "engine/MapEngine.h"
#include "script/Library.h"
#include "script/ScriptValues.h"

namespace talvon::library {

MapEngine* GameMapEngine() {
  EngineAdditions* additions = CurrentAdditions();
  return additions ? additions->GetMapEngine() : nullptr;
}

MapEngine* CurrentMapEngine() {
  MapEngine* engine = GameMapEngine();
  return engine && engine->IsMapLoaded() ? engine : nullptr;
}

void EndWith(const char* function, const char* what, const std::string& value, const char* why) {
  CurrentEngine->ExitMessage(std::string("Error: ") + function + "() with " + what + " " + value + ", which " + why);
}

MapPerson* PersonNamed(const char* function, const std::string& name) {
  MapEngine* engine = CurrentMapEngine();
  MapPerson* person = engine ? engine->GetObjects().FindPerson(name) : nullptr;
  if (!person) EndWith(function, "person", "'" + name + "'", "the map does not have");
  return person;
}

bool IsPartyOrPerson(const char* function, const std::string& name) {
  MapEngine* engine = CurrentMapEngine();
  PartyPlace place;
  if (engine && engine->GetPersons().PlaceOf(name, place)) return true;
  if (!name.empty()) {
    PersonNamed(function, name);
  } else {
    CurrentEngine->ExitMessage(std::string("Error: ") + function + "() with the party, which has no members");
  }
  return false;
}

namespace {

bool CheckLayer(const char* function, int32_t layer) {
  MapEngine* engine = CurrentMapEngine();
  if (engine && engine->GetMap()->GetLayer(layer)) return true;
  EndWith(function, "layer", std::to_string(layer), "the map does not have");
  return false;
}

bool CheckDirection(const char* function, int32_t direction) {
  if (direction >= 0 && direction <= 7) return true;
  EndWith(function, "direction", std::to_string(direction), "is not 0 to 7");
  return false;
}

// A function of a person's name and then kInts int arguments: the check
// (at least `minimum` arguments), the conversions, the person, then
// act(person, ints, args), whose result is the function's.
template <unsigned kInts, typename Act>
bool ActOnPerson(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Act act,
                 unsigned minimum = kInts + 1) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, minimum)) return false;
  std::string person_name;
  int32_t ints[kInts + 1] = {};
  if (!ValueToText(cx, args[0], person_name)) return false;
  for (unsigned i = 0; i < kInts; ++i) {
    if (!ValueToInt(cx, args[i + 1], ints[i])) return false;
  }
  args.rval().setUndefined();
  if (MapPerson* person = PersonNamed(name, person_name)) act(*person, ints, args);
  return ContinueUnlessError(script);
}

// GetPersonX and its kin: the person's value as an integer.
template <typename Read>
bool AnswerOfPerson(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Read read) {
  return ActOnPerson<0>(cx, argc, vp, name, [read](MapPerson& person, const int32_t*, const JS::CallArgs& args) {
    args.rval().set(Int31Value(read(person)));
  });
}

// Two names (either may be empty, for the party's leader), then the answer.
template <typename Answer>
bool AnswerOfTwo(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Answer answer) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, 2)) return false;
  std::string one, other;
  if (!ValueToText(cx, args[0], one) || !ValueToText(cx, args[1], other)) return false;
  args.rval().setUndefined();
  if (IsPartyOrPerson(name, one) && IsPartyOrPerson(name, other)) answer(CurrentMapEngine()->GetPersons(), one, other, args);
  return ContinueUnlessError(script);
}

bool MakePerson(const char* function, const std::string& name, const std::string& spriteset, const Ints<3>& at) {
  MapEngine* engine = CurrentMapEngine();
  if (!engine) {
    CurrentEngine->ExitMessage(std::string("Error: ") + function + "() called when no map is loaded");
    return false;
  }
  if (name.empty() || engine->GetObjects().FindPerson(name)) {
    EndWith(function, "name", "'" + name + "'", name.empty() ? "names the party" : "a person already has");
    return false;
  }
  if (!CheckLayer(function, at[2])) return false;
  MapPerson* person = engine->GetObjects().AddPerson(name, spriteset, PartyPlace{4, at[0], at[1], at[2]});
  if (!person) {
    CurrentEngine->ExitMessage(Quoted("Error: Cannot load spriteset '%s'", spriteset));
    return false;
  }
  person->obstructive = true;
  return true;
}

}  // namespace

bool ScriptCreatePerson(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "CreatePerson", 5)) return false;
  std::string name, spriteset;
  Ints<3> at;  // x, y, layer
  if (!ValueToText(cx, args[0], name) || !ValueToText(cx, args[1], spriteset)) return false;
  for (unsigned i = 0; i < 3; ++i) {
    if (!ValueToInt(cx, args[i + 2], at[i])) return false;
  }
  MakePerson("CreatePerson", name, spriteset, at);
  return Finish(args, script);
}

bool ScriptDestroyPerson(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<0>(cx, argc, vp, "DestroyPerson", [](MapPerson& person, const int32_t*, const JS::CallArgs&) {
    CurrentMapEngine()->GetObjects().RemovePerson(&person);
  });
}

bool ScriptDoesPersonExist(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  std::string name;
  if (!TextArgument(cx, args, "DoesPersonExist", name)) return false;
  MapEngine* engine = CurrentMapEngine();
  args.rval().setBoolean(engine && engine->GetObjects().FindPerson(name));
  return ContinueUnlessError(script);
}

bool ScriptGetPersonList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
  if (!list) return false;
  uint32_t index = 0;
  if (MapEngine* engine = CurrentMapEngine()) {
    JS::RootedValue name(cx);
    for (const auto& person : engine->GetObjects().Persons()) {
      if (person->removed) continue;
      if (!TextToValue(cx, person->name, &name) || !JS_SetElement(cx, list, index++, name)) return false;
    }
  }
  args.rval().setObject(*list);
  return ContinueUnlessError(script);
}

bool ScriptGetPersonX(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerOfPerson(cx, argc, vp, "GetPersonX", [](const MapPerson& p) { return p.place.x; });
}
bool ScriptGetPersonY(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerOfPerson(cx, argc, vp, "GetPersonY", [](const MapPerson& p) { return p.place.y; });
}
bool ScriptGetPersonLayer(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerOfPerson(cx, argc, vp, "GetPersonLayer", [](const MapPerson& p) { return p.place.layer; });
}
bool ScriptGetPersonDirection(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerOfPerson(cx, argc, vp, "GetPersonDirection", [](const MapPerson& p) { return p.place.direction; });
}
bool ScriptGetPersonFrame(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerOfPerson(cx, argc, vp, "GetPersonFrame", [](const MapPerson& p) { return p.frame; });
}

bool ScriptSetPersonX(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<1>(cx, argc, vp, "SetPersonX",
                        [](MapPerson& p, const int32_t* v, const JS::CallArgs&) { p.place.x = v[0]; });
}
bool ScriptSetPersonY(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<1>(cx, argc, vp, "SetPersonY",
                        [](MapPerson& p, const int32_t* v, const JS::CallArgs&) { p.place.y = v[0]; });
}
bool ScriptSetPersonLayer(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<1>(cx, argc, vp, "SetPersonLayer", [](MapPerson& p, const int32_t* v, const JS::CallArgs&) {
    if (CheckLayer("SetPersonLayer", v[0])) p.place.layer = v[0];
  });
}
bool ScriptSetPersonDirection(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<1>(cx, argc, vp, "SetPersonDirection", [](MapPerson& p, const int32_t* v, const JS::CallArgs&) {
    if (CheckDirection("SetPersonDirection", v[0])) p.place.direction = v[0];
  });
}
bool ScriptSetPersonFrame(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<1>(cx, argc, vp, "SetPersonFrame",
                        [](MapPerson& p, const int32_t* v, const JS::CallArgs&) { p.frame = v[0]; });
}

bool ScriptSetPersonObstructive(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<0>(
      cx, argc, vp, "SetPersonObstructive",
      [](MapPerson& p, const int32_t*, const JS::CallArgs& args) { p.obstructive = ValueToBool(args[1]); }, 2);
}

bool ScriptSetPersonPassThrough(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnPerson<0>(
      cx, argc, vp, "SetPersonPassThrough",
      [](MapPerson& p, const int32_t*, const JS::CallArgs& args) { p.pass_through = ValueToBool(args[1]); }, 2);
}

bool ScriptGetPersonAt(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "GetPersonAt", 3)) return false;
  Ints<3> at;  // x, y, layer
  if (!IntArguments(cx, args, at, 3)) return false;
  MapEngine* engine = CurrentMapEngine();
  const MapPerson* person = engine ? engine->GetPersons().PersonAt(at[0], at[1], at[2]) : nullptr;
  args.rval().setNull();
  if (person && !TextToValue(cx, person->name, args.rval())) return false;
  return ContinueUnlessError(script);
}

bool ScriptIsPersonTouching(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerOfTwo(cx, argc, vp, "IsPersonTouching",
                     [](const PersonStepper& persons, const std::string& one, const std::string& other,
                        const JS::CallArgs& args) { args.rval().setBoolean(persons.IsTouching(one, other)); });
}

bool ScriptGetPersonDistance(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerOfTwo(cx, argc, vp, "GetPersonDistance",
                     [](const PersonStepper& persons, const std::string& one, const std::string& other,
                        const JS::CallArgs& args) {
                       PartyPlace a, b;
                       persons.PlaceOf(one, a);
                       persons.PlaceOf(other, b);
                       const double distance = std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
                       args.rval().set(Int31Value(static_cast<int32_t>(std::min(std::floor(distance + 0.5), 1e9))));
                     });
}

}  // namespace talvon::library
