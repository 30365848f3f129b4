// The main window's events: their handling, the pump every loop
// reaches, and the ways the process ends from inside a loop.
#pragma once

#include <functional>
#include <string>

#include "platform/host/LostDisplay.h"
#include "platform/host/Window.h"

namespace talvon {

class Audio;
class Input;
class InputRecording;
class MusicPlayer;
class Screen;

// Shows the message a runtime ends with, which nothing is written after: a
// termination signal while its box is up ends the process at once, and one
// that came already leaves the box out (the message still goes to standard
// error).
void ShowEndingMessage(const std::string& message, const std::string& caption = "Talvon");

class MessagePump : public host::LostDisplayHandler {
 public:
  // The pump hands each message to the part it is for, and closes them all
  // when the run ends from inside a loop.
  MessagePump(host::Window& window, Input& input, InputRecording& recording, MusicPlayer& music, Audio& audio,
              Screen& screen)
      : window_(window), input_(input), recording_(recording), music_(music), audio_(audio), screen_(screen) {}
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;

  // Handles at most five pending messages, then returns. A termination
  // signal received meanwhile (Termination.h) takes the Alt+F4 exit first.
  void PumpMessages();

  // Handles one event of the main window.
  void HandleEvent(const host::Event& event);

  // Closes input, audio and video, shows the message and ends with exit code 1.
  [[noreturn]] void FatalError(const std::string& message);

  // Ends the run as closing the window does (the exit hook first), but as a
  // failure: the message goes to standard error, and the exit code is 1.
  [[noreturn]] void EndRunWithError(const std::string& message);

  // Ends the run whose window's display went away (host/LostDisplay.h) as
  // closing the window does, but with exit code 1 and a message on standard
  // error, and closing nothing: input, audio, video and the window would
  // each talk to the dead connection, and the process ends with them all open.
  [[noreturn]] void OnDisplayLost() override;

  // Work to do before the Alt+F4 exit closes everything (a running game
  // writes its open save files); empty for none.
  void SetExitHook(std::function<void()> hook) { exit_hook_ = std::move(hook); }

  // Work to do at every pump, before the messages (a running game writes
  // the save files it changed a while ago); empty for none. It must be cheap.
  void SetPumpHook(std::function<void()> hook) { pump_hook_ = std::move(hook); }

 private:
  void ShutDownPlatform();
  [[noreturn]] void EndProcess(int code);
  [[noreturn]] void CloseAndEnd(int code);
  [[noreturn]] void AltF4Exit();

  host::Window& window_;
  Input& input_;
  InputRecording& recording_;
  MusicPlayer& music_;
  Audio& audio_;
  Screen& screen_;
  std::function<void()> exit_hook_;
  std::function<void()> pump_hook_;
};

}  // namespace talvon
