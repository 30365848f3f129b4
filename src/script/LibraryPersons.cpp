// The persons of the current map: making and removing them, where they
// stand, and who stands where. Their movement is LibraryMovement.cpp's.
#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineAdditions.h"
#include "engine/GamePaths.h"
#include "engine/MapEngine.h"
#include "script/Library.h"

namespace talvon::library {

// Makes, removes, reads and changes the current map's persons, and supplies the lookups that other
// script functions share. A call goes from the engine additions to the map engine, then to a
// loaded map, then to a person found by name. Where a person, layer or direction is required and
// missing or out of range, the helper that notices it asks the game to exit with a message and
// returns null or false. The caller then only has to skip its work, without a message of its own.
MapEngine* GameMapEngine(const Call& call) {
  EngineAdditions* additions = call.Additions();
  return additions ? additions->GetMapEngine() : nullptr;
}

// Callers use GetMap() unchecked on the strength of this test, so a non-null result must keep
// meaning that a map is loaded.
MapEngine* CurrentMapEngine(const Call& call) {
  MapEngine* engine = GameMapEngine(call);
  return engine && engine->IsMapLoaded() ? engine : nullptr;
}

// Builds one sentence from its parts: "layer", "9" and "the map does not have" end in "with layer
// 9, which the map does not have". It returns to the caller, which must still leave its work
// undone.
void EndWith(const Call& call, const char* what, const std::string& value, const char* why) {
  call.Engine().ExitMessage(std::string("Error: ") + call.Name() + "() with " + what + " " + value + ", which " + why);
}

// A missing map is reported the same way as a missing person. Use FindPerson directly where
// absence is no error, since this ends the game.
MapPerson* PersonNamed(const Call& call, const std::string& name) {
  MapEngine* engine = CurrentMapEngine(call);
  MapPerson* person = engine ? engine->GetObjects().FindPerson(name) : nullptr;
  if (!person) EndWith(call, "person", "'" + name + "'", "the map does not have");
  return person;
}

// True also promises that a map is loaded, which lets callers use CurrentMapEngine's result
// unchecked. The place is fetched only to learn whether there is one.
bool IsPartyOrPerson(const Call& call, const std::string& name) {
  MapEngine* engine = CurrentMapEngine(call);
  PartyPlace place;
  if (engine && engine->GetPersons().PlaceOf(name, place)) return true;
  if (!name.empty()) {
    // Called for its message alone; the result is not needed.
    PersonNamed(call, name);
  } else {
    call.Engine().ExitMessage(std::string("Error: ") + call.Name() + "() with the party, which has no members");
  }
  return false;
}

namespace {

bool CheckLayer(const Call& call, int32_t layer) {
  MapEngine* engine = CurrentMapEngine(call);
  if (engine && engine->GetMap()->GetLayer(layer)) return true;
  EndWith(call, "layer", std::to_string(layer), "the map does not have");
  return false;
}

bool CheckDirection(const Call& call, int32_t direction) {
  if (direction >= 0 && direction <= 7) return true;
  EndWith(call, "direction", std::to_string(direction), "is not 0 to 7");
  return false;
}

// The person that argument 0 names; null, the game ending, if the map has
// none of the name.
MapPerson* NamedPerson(const Call& call) { return PersonNamed(call, call.Text(0)); }

// The persons (or the party's leader, for an empty name) that arguments 0
// and 1 name; null, the game ending, unless both are there.
const PersonStepper* BothThere(const Call& call) {
  // The second name is not looked up when the first fails, so a call reports one missing name at
  // most.
  const bool there = IsPartyOrPerson(call, call.Text(0)) && IsPartyOrPerson(call, call.Text(1));
  return there ? &CurrentMapEngine(call)->GetPersons() : nullptr;
}

// (name, spriteset, x, y, layer)
bool MakePerson(const Call& call) {
  const std::string& name = call.Text(0);
  const std::string& spriteset = call.Text(1);
  MapEngine* engine = CurrentMapEngine(call);
  if (!engine) {
    call.Engine().ExitMessage(std::string("Error: ") + call.Name() + "() called when no map is loaded");
    return false;
  }
  // Persons are found by name, so a second one of the same name is refused, and the empty name
  // already stands for the party.
  if (name.empty() || engine->GetObjects().FindPerson(name)) {
    EndWith(call, "name", "'" + name + "'", name.empty() ? "names the party" : "a person already has");
    return false;
  }
  // Checked before anything is added, so a bad layer leaves the map's persons unchanged.
  if (!CheckLayer(call, call.Int(4))) return false;
  // PartyPlace takes the direction first, then x, y and layer: a new person starts in direction 4.
  MapPerson* person =
      engine->GetObjects().AddPerson(name, spriteset, PartyPlace{4, call.Int(2), call.Int(3), call.Int(4)});
  if (!person) {
    call.Engine().ExitMessage(Quoted("Error: Cannot load spriteset '%s'", spriteset));
    return false;
  }
  person->obstructive = true;
  return true;
}

}  // namespace

void ScriptCreatePerson(Call& call) { MakePerson(call); }

void ScriptDestroyPerson(Call& call) {
  // The person was found, so a map is loaded and the engine cannot be null here.
  if (MapPerson* person = NamedPerson(call)) CurrentMapEngine(call)->GetObjects().RemovePerson(person);
}

void ScriptDoesPersonExist(Call& call) {
  MapEngine* engine = CurrentMapEngine(call);
  // Asks FindPerson, not PersonNamed, so that a missing person is an answer of false and does not
  // end the game.
  call.ReturnBool(engine && engine->GetObjects().FindPerson(call.Text(0)));
}

void ScriptGetPersonList(Call& call) {
  std::vector<std::string> names;
  if (MapEngine* engine = CurrentMapEngine(call)) {
    for (const auto& person : engine->GetObjects().Persons()) {
      // The list can still hold persons marked as removed; scripts must not see their names.
      if (!person->removed) names.push_back(person->name);
    }
  }
  call.ReturnTexts(std::move(names));
}

// GetPersonX and its kin: the person's value as an integer.
template <typename Read>
void AnswerOfPerson(Call& call, Read read) {
  // When the person is missing no return value is set, as the game is ending.
  if (const MapPerson* person = NamedPerson(call)) call.ReturnInt(read(*person));
}

void ScriptGetPersonX(Call& call) {
  AnswerOfPerson(call, [](const MapPerson& p) { return p.place.x; });
}
void ScriptGetPersonY(Call& call) {
  AnswerOfPerson(call, [](const MapPerson& p) { return p.place.y; });
}
void ScriptGetPersonLayer(Call& call) {
  AnswerOfPerson(call, [](const MapPerson& p) { return p.place.layer; });
}
void ScriptGetPersonDirection(Call& call) {
  AnswerOfPerson(call, [](const MapPerson& p) { return p.place.direction; });
}
void ScriptGetPersonFrame(Call& call) {
  AnswerOfPerson(call, [](const MapPerson& p) { return p.frame; });
}

void ScriptSetPersonX(Call& call) {
  if (MapPerson* person = NamedPerson(call)) person->place.x = call.Int(1);
}
void ScriptSetPersonY(Call& call) {
  if (MapPerson* person = NamedPerson(call)) person->place.y = call.Int(1);
}
void ScriptSetPersonLayer(Call& call) {
  MapPerson* person = NamedPerson(call);
  // The person is tested first, so a call wrong in both arguments gives only the message about the
  // person. The old layer stays unless the new one exists.
  if (person && CheckLayer(call, call.Int(1))) person->place.layer = call.Int(1);
}
void ScriptSetPersonDirection(Call& call) {
  MapPerson* person = NamedPerson(call);
  if (person && CheckDirection(call, call.Int(1))) person->place.direction = call.Int(1);
}
void ScriptSetPersonFrame(Call& call) {
  // Stored as given, with no range check, unlike the layer and direction.
  if (MapPerson* person = NamedPerson(call)) person->frame = call.Int(1);
}
void ScriptSetPersonObstructive(Call& call) {
  if (MapPerson* person = NamedPerson(call)) person->obstructive = call.Bool(1);
}
void ScriptSetPersonPassThrough(Call& call) {
  if (MapPerson* person = NamedPerson(call)) person->pass_through = call.Bool(1);
}

// (x, y, layer): the name of the person there, or null.
void ScriptGetPersonAt(Call& call) {
  MapEngine* engine = CurrentMapEngine(call);
  const MapPerson* person = engine ? engine->GetPersons().PersonAt(call.Int(0), call.Int(1), call.Int(2)) : nullptr;
  if (person) {
    call.ReturnText(person->name);
  } else {
    call.ReturnNull();
  }
}

void ScriptIsPersonTouching(Call& call) {
  if (const PersonStepper* persons = BothThere(call)) call.ReturnBool(persons->IsTouching(call.Text(0), call.Text(1)));
}

void ScriptGetPersonDistance(Call& call) {
  const PersonStepper* persons = BothThere(call);
  if (!persons) return;
  PartyPlace a, b;
  // The results can be ignored: BothThere has just had PlaceOf succeed for both names.
  persons->PlaceOf(call.Text(0), a);
  persons->PlaceOf(call.Text(1), b);
  // Subtracted as doubles, since the difference of two far apart int coordinates can overflow.
  // Layers play no part in the distance.
  const double distance = std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
  // Rounds to the nearest pixel: offsets 3 and 4 give 5, while 1 and 1 give 1.41 and so 1. The cap
  // comes before the cast because the distance can exceed what an int32_t holds.
  call.ReturnInt(static_cast<int32_t>(std::min(std::floor(distance + 0.5), 1e9)));
}

}  // namespace talvon::library
