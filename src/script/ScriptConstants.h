// The Color function and the constants defined in every script context.
#pragma once

#include <array>

namespace talvon {

extern const char kColorFunctionSource[];

// A run on the frame clock repeats (ScriptRepeatable.h): a function of the
// run's seed and of a function giving the game's date, which replaces
// Math.random and Date in the global it runs in.
extern const char kRepeatableRunSource[];

// A global defined by evaluating "this.<name> = <value>".
struct ScriptConstant {
  const char* name;
  const char* value;
};

// The eleven colours, then the key codes KEY_ESCAPE (1) to KEY_LEFT (77).
extern const std::array<ScriptConstant, 88> kScriptConstants;

}  // namespace talvon
