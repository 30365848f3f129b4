/*
 * Turns a script error into the text and stack that end the game, printing the stack once per
 * flag.
 */
#include "script/ScriptFailures.h"

#include <cstdio>

#include "platform/host/Terminal.h"

namespace talvon {

std::string ErrorText(const ScriptError& error) {
  return "Script error in '" + error.fileName + "', line: " + std::to_string(error.lineNumber) + "\n\n" +
         error.message + "\n" + error.sourceLine + "\n";
}

ScriptFailure FailureOf(const ScriptError& error, bool& stack_written) {
  // An empty stack leaves the flag unset, so a later error can still print.
  if (!error.stack.empty() && !stack_written) {
    host::PrintForTerminal(stderr, "Script error stack:\n" + error.stack);
    stack_written = true;
  }
  return ScriptFailure{ErrorText(error), error.stack};
}

}  // namespace talvon
