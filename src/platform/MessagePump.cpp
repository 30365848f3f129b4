#include "platform/MessagePump.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/Music.h"
#include "platform/Screen.h"
#include "platform/Termination.h"
#include "platform/host/KeyMap.h"
#include "platform/host/MessageBox.h"
#include "platform/host/Terminal.h"

namespace talvon {
namespace {

constexpr int kMessagesPerPump = 5;
ExitHook exit_hook = nullptr;
PumpHook pump_hook = nullptr;

void ShutDownPlatform() {
  CloseInput();
  CloseAudio();
  UnloadVideoDriver();
}

// Ends the process without running static destructors: the message may have
// been pumped by a loop inside a script function (Delay, GetKey), and the
// script engine cannot be torn down while it is running.
[[noreturn]] void EndProcess(int code) {
  FinishInputRecording();
  std::fflush(nullptr);
  std::_Exit(code);
}

[[noreturn]] void CloseAndEnd(int code) {
  if (exit_hook) exit_hook();
  ShutDownPlatform();
  host::DestroyMainWindow();
  EndProcess(code);
}

[[noreturn]] void AltF4Exit() { CloseAndEnd(0); }

}  // namespace

void SetExitHook(ExitHook hook) { exit_hook = hook; }
void SetPumpHook(PumpHook hook) { pump_hook = hook; }

void HandleEvent(const host::Event& event) {
  using host::EventType;
  if (!TakeWindowInput(event)) return;
  switch (event.type) {
    case EventType::kKeyDown:
      OnKeyDown(event.code);
      break;
    case EventType::kKeyUp:
    case EventType::kSysKeyUp:
      OnKeyUp(event.code);
      break;
    case EventType::kSysKeyDown:
      if (event.code == host::kVkF4) AltF4Exit();
      break;  // other system keys are never recorded
    case EventType::kMouseMove:
      OnMouseMove(event.x, event.y);
      break;
    case EventType::kButtonDown:
      OnMouseButtonDown(event.code);
      break;
    case EventType::kButtonUp:
      OnMouseButtonUp(event.code);
      break;
    case EventType::kMusicEnded:
      OnMusicEnded();
      break;
    case EventType::kGamepadsChanged:
      OnGamepadsChanged();
      break;
    case EventType::kPaint:  // all drawing goes through the video driver
    case EventType::kNone:
      break;
  }
}

void PumpMessages() {
  // A termination signal closes the window; once the window is gone (the
  // pump inside FatalError) there is nothing left to close.
  if (host::MainWindow() && TerminationRequested()) AltF4Exit();
  if (pump_hook) pump_hook();
  for (int i = 0; i < kMessagesPerPump; ++i) {
    if (!host::EventPending()) return;
    host::Event event;
    if (!host::TakeEvent(event)) return;
    HandleEvent(event);
  }
}

void EndOnLostDisplay() {
  if (exit_hook) exit_hook();
  host::WriteMessage("Error: The window's display was lost (its X server ended or dropped the window)");
  EndProcess(1);
}

void EndRunWithError(const std::string& message) {
  host::PrintForTerminal(stderr, message + "\n");
  CloseAndEnd(1);
}

void FatalError(const std::string& message) {
  ShutDownPlatform();
  host::DestroyMainWindow();
  PumpMessages();
  ShowEndingMessage(message);
  EndProcess(1);
}

// The box pumps none of our messages, so a signal can't be taken later.
void ShowEndingMessage(const std::string& message, const std::string& caption) {
  if (EndAtOnceOnTermination(1)) {
    host::WriteMessage(message, caption);
  } else {
    host::ShowMessageBox(message, caption);
  }
}

}  // namespace talvon
