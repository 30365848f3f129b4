// The Color function and the constants defined in every script context.
#pragma once

#include <array>

namespace talvon {

extern const char kColorFunctionSource[];

// A global defined by evaluating "this.<name> = <value>".
struct ScriptConstant {
  const char* name;
  const char* value;
};

// The eleven colours, then the key codes KEY_ESCAPE (1) to KEY_LEFT (77).
extern const std::array<ScriptConstant, 88> kScriptConstants;

}  // namespace talvon
