// A script's error and how it ends the game, whichever engine ran the
// script: its text, its stack on standard error, the run's last failure.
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

// Ends the game with the error's text, which becomes the run's last
// failure. Game makers find its stack on standard error, written now,
// before anything else can end the run, unless stack_written says it was
// (an error in a nested call ends the game again as each call around it
// returns); it is set once written.
void EndGameWithScriptError(const ScriptError& error, bool& stack_written);

// The last script error that ended a game in this run (its text and stack):
// the shell's exit code and the exit message of --debug read it. Null while
// no script error has ended a game.
const ScriptFailure* LastScriptFailure();

}  // namespace talvon
