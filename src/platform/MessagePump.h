// The main window's events: their handling, the pump every loop
// reaches, and the two ways the process ends from inside a loop.
#pragma once

#include <functional>
#include <string>

#include "platform/host/Window.h"

namespace talvon {

// Handles at most five pending messages, then returns. A termination signal
// received meanwhile (Termination.h) takes the Alt+F4 exit first.
void PumpMessages();

// Handles one event of the main window.
void HandleEvent(const host::Event& event);

// Closes input, audio and video, shows the message and ends with exit code 1.
[[noreturn]] void FatalError(const std::string& message);

// Shows the message a runtime ends with, which nothing is written after: a
// termination signal while its box is up ends the process at once, and one
// that came already leaves the box out (the message still goes to standard
// error).
void ShowEndingMessage(const std::string& message, const std::string& caption = "Talvon");

// Ends the run as closing the window does (the exit hook first), but as a
// failure: the message goes to standard error, and the exit code is 1.
[[noreturn]] void EndRunWithError(const std::string& message);

// Ends the run whose window's display went away (host/LostDisplay.h) as
// closing the window does, but with exit code 1 and a message on standard
// error, and closing nothing: input, audio, video and the window would each
// talk to the dead connection, and the process ends with them all open.
[[noreturn]] void EndOnLostDisplay();

// Work to do before the Alt+F4 exit closes everything (a running game writes
// its open save files); null for none.
using ExitHook = std::function<void()>;
void SetExitHook(ExitHook hook);

// Work to do at every pump, before the messages (a running game writes the
// save files it changed a while ago); null for none. It must be cheap.
using PumpHook = std::function<void()>;
void SetPumpHook(PumpHook hook);

}  // namespace talvon
