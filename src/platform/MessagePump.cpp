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

}  // namespace

void MessagePump::ShutDownPlatform() {
  input_.Close();
  audio_.Close();
  screen_.Unload();
}

// Ends the process without running static destructors: the message may have
// been pumped by a loop inside a script function (Delay, GetKey), and the
// script engine cannot be torn down while it is running.
void MessagePump::EndProcess(int code) {
  recording_.Finish();
  std::fflush(nullptr);
  std::_Exit(code);
}

void MessagePump::CloseAndEnd(int code) {
  if (exit_hook_) exit_hook_();
  ShutDownPlatform();
  window_.DestroyMainWindow();
  EndProcess(code);
}

void MessagePump::AltF4Exit() { CloseAndEnd(0); }

void MessagePump::HandleEvent(const host::Event& event) {
  using host::EventType;
  if (!recording_.TakeWindowInput(event)) return;
  switch (event.type) {
    case EventType::kKeyDown:
      input_.OnKeyDown(event.code);
      break;
    case EventType::kKeyUp:
    case EventType::kSysKeyUp:
      input_.OnKeyUp(event.code);
      break;
    case EventType::kSysKeyDown:
      if (event.code == host::kVkF4) AltF4Exit();
      break;  // other system keys are never recorded
    case EventType::kMouseMove:
      input_.OnMouseMove(event.x, event.y);
      break;
    case EventType::kButtonDown:
      input_.OnMouseButtonDown(event.code);
      break;
    case EventType::kButtonUp:
      input_.OnMouseButtonUp(event.code);
      break;
    case EventType::kMusicEnded:
      music_.OnMusicEnded(static_cast<uint32_t>(event.code));
      break;
    case EventType::kGamepadsChanged:
      input_.OnGamepadsChanged();
      break;
    case EventType::kPaint:  // all drawing goes through the video driver
    case EventType::kNone:
      break;
  }
}

void MessagePump::PumpMessages() {
  // A termination signal closes the window; once the window is gone (the
  // pump inside FatalError) there is nothing left to close.
  if (window_.MainWindow() && TerminationRequested()) AltF4Exit();
  if (pump_hook_) pump_hook_();
  for (int i = 0; i < kMessagesPerPump; ++i) {
    if (!window_.EventPending()) return;
    host::Event event;
    if (!window_.TakeEvent(event)) return;
    HandleEvent(event);
  }
}

void MessagePump::OnDisplayLost() {
  if (exit_hook_) exit_hook_();
  host::WriteMessage("Error: The window's display was lost (its X server ended or dropped the window)");
  EndProcess(1);
}

void MessagePump::EndRunWithError(const std::string& message) {
  host::PrintForTerminal(stderr, message + "\n");
  CloseAndEnd(1);
}

void MessagePump::FatalError(const std::string& message) {
  ShutDownPlatform();
  window_.DestroyMainWindow();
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
