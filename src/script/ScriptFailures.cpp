#include "script/ScriptFailures.h"

#include <cstdio>

#include "engine/EngineInterface.h"
#include "platform/host/Terminal.h"

namespace talvon {
namespace {

ScriptFailure last_failure;
bool failure_recorded = false;

}  // namespace

std::string ErrorText(const ScriptError& error) {
  return "Script error in '" + error.fileName + "', line: " + std::to_string(error.lineNumber) + "\n\n" +
         error.message + "\n" + error.sourceLine + "\n";
}

void EndGameWithScriptError(const ScriptError& error, bool& stack_written) {
  last_failure.text = ErrorText(error);
  last_failure.stack = error.stack;
  failure_recorded = true;
  if (!error.stack.empty() && !stack_written) {
    host::PrintForTerminal(stderr, "Script error stack:\n" + error.stack);
    stack_written = true;
  }
  CurrentEngine->ExitMessage(last_failure.text);
}

const ScriptFailure* LastScriptFailure() { return failure_recorded ? &last_failure : nullptr; }

}  // namespace talvon
