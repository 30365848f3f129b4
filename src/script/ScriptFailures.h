// A script's error and how it ends the game, whichever engine ran the
// script: its text, and its stack on standard error.
#pragma once

#include <cstdint>
#include <string>

#include "engine/GameScript.h"

namespace talvon {

struct ScriptError {
  std::string message;
  std::string fileName;
  int32_t lineNumber = 0;
  std::string sourceLine;
  std::string stack;  // one line per frame, "function@file:line:column"; empty if unknown
};

// "Script error in '<file>', line: <n>\n\n<message>\n<source line>\n".
std::string ErrorText(const ScriptError& error);

// The failure the error makes, which ends the game: its text and stack.
// Game makers find the stack on standard error, written now, before
// anything else can end the run, unless stack_written says it was (an error
// in a nested call ends the game again as each call around it returns); it
// is set once written.
ScriptFailure FailureOf(const ScriptError& error, bool& stack_written);

}  // namespace talvon
