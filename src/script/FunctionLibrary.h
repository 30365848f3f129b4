// The library table: the 48 global functions of every script context, in
// registration order, and the functions added to them, defined after them.
// Each function's name is written here and nowhere else; its body reads it
// from the call.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <jsapi.h>

#include "script/LibraryCall.h"

namespace talvon {

using library::LibraryFunction;

extern const std::array<LibraryFunction, 48> kLibraryFunctions;
// In groups by area; README.md describes each.
extern const std::vector<LibraryFunction> kAddedFunctions;
// Timers and jobs under their web names, which check their arguments as
// browsers do (a TypeError) rather than as the library does.
extern const std::vector<LibraryFunction> kWebFunctions;

// The constants of the added functions (commands, person events,
// directions), defined beside them.
struct AddedConstant {
  const char* name;
  int32_t value;
};
extern const std::vector<AddedConstant> kAddedConstants;

// Defines the tables' functions and the console object on the global object
// of the current realm.
bool DefineFunctionLibrary(JSContext* cx, JS::HandleObject global);

// LibraryAdapter.cpp: one entry as a native function on the global object.
bool DefineLibraryFunction(JSContext* cx, JS::HandleObject global, const LibraryFunction& function);

}  // namespace talvon
