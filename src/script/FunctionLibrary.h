// The library table: the 48 global functions of every script context, in
// registration order, the functions added to them, defined after them, the
// object types with their methods and the objects on the global that hold
// methods. Each function's and method's name is written here and nowhere
// else; its body reads it from the call, and the messages about its calls
// are made from its entry. An engine's adapter defines all of it (for
// SpiderMonkey, LibraryAdapter.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "script/LibraryCall.h"

namespace talvon {

using library::LibraryFunction;
using library::LibraryObject;

extern const std::array<LibraryFunction, 48> kLibraryFunctions;
// In groups by area; README.md describes each.
extern const std::array<LibraryFunction, 60> kAddedFunctions;
// Timers and jobs under their web names, which check their arguments as
// browsers do (a TypeError) rather than as the library does.
extern const std::array<LibraryFunction, 10> kWebFunctions;

// image, surface, file and menu, in the order of library::Receiver.
extern const std::array<LibraryObject, library::kObjectTypeCount> kObjectTypes;
// console and performance.
extern const std::array<LibraryObject, 2> kGlobalObjects;

// The constants of the added functions (commands, person events,
// directions), defined beside them.
struct AddedConstant {
  const char* name;
  int32_t value;
};
extern const std::array<AddedConstant, 16> kAddedConstants;

namespace library {

// The object type of a method's receiver (not kNone).
inline const LibraryObject& TypeOf(Receiver receiver) { return kObjectTypes[static_cast<unsigned>(receiver) - 1]; }

// The table's entry of the body (the first, for a body under two names): how
// a message names another function than the one called ("Use ChangeMap()
// first"). An entry named "" for a body the table lacks.
const LibraryFunction& EntryFor(Body body);
const LibraryFunction& EntryFor(RawBody raw);

// What ends a script that calls the entry with fewer arguments than it
// requires: "<name> called with less than <required> parameters", a
// method's name being "tl", its type's and its own, each capitalised
// ("tlSurfaceSetPixel").
std::string ArgumentCountMessage(const LibraryFunction& function);

}  // namespace library

}  // namespace talvon
