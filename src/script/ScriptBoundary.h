// Calls between the worlds of the game's scripts. Each script has a global
// object of its own in its own compartment; what one holds of another (a map
// script's Game, a function the map script gave the main script) is a
// cross-compartment wrapper. The program's wrappers are SpiderMonkey's
// transparent ones, except that a call or `new` through one is a call into
// the script it leads to (ScriptContext::CallFromAnotherScript): the callee's
// context stays alive while it runs, and a library error that stops it ends
// the game at once.
#pragma once

struct JSContext;

namespace talvon {

// Installed once, on the program's context, before any script runs.
void InstallScriptBoundary(JSContext* cx);

}  // namespace talvon
