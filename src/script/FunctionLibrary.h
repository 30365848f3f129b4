// The 48 global functions of every script context, in registration order,
// and the functions added to them, defined after them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <jsapi.h>

namespace talvon {

struct LibraryFunction {
  const char* name;
  JSNative native;
  uint16_t arity;  // the declared argument count (the function's length)
  // JSFUN_CONSTRUCTOR for the functions that make objects: older scripts call
  // them with `new`, which the engine they were written for allowed on every
  // native function.
  unsigned flags = 0;
};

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

}  // namespace talvon
