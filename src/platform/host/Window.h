// The one SDL window of the runtime and the messages it receives, in the
// form the window procedure handles them.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace talvon::host {

enum class MessageType {
  kNone,
  kPaint,
  kKeyDown,
  kKeyUp,
  kSysKeyDown,
  kSysKeyUp,
  kMouseMove,
  kButtonDown,  // wparam: 0 left, 1 middle, 2 right
  kButtonUp,
  kMusicEnded,  // the MIDI song reached its end
  kGamepadsChanged,  // a gamepad was plugged in or pulled out
};

struct Message {
  MessageType type = MessageType::kNone;
  uint32_t wparam = 0;  // virtual-key code or button
  uint32_t lparam = 0;  // mouse: x in the low 16 bits, y in the high 16 bits
};

// Starts SDL's video and event services (the class registration of the
// system); false if SDL can't start. Input starts the joystick itself.
bool RegisterWindowClass();
// Creates the hidden main window; the video driver gives it its size.
bool CreateMainWindow();
// Destroys the window and drops the messages still pending for it.
void DestroyMainWindow();
SDL_Window* MainWindow();

// Whether a message is pending, without taking it: reads the window's new
// events from the system first.
bool PeekMessage();
// Whether a message is queued already, without reading new events: a few
// nanoseconds, where reading them costs microseconds.
bool MessageQueued();
// Takes the next pending message; false if none is pending. Events that mean
// nothing to the system are dropped. A gamepad's south and east buttons come
// as the Enter and Escape keys.
bool GetMessage(Message& message);
// Waits up to timeout_ms for an event to arrive, without taking it; not at
// all on the fast frame clock (Clock.h), where none can come.
void WaitForMessage(int timeout_ms);
// Like SleepTowards, but an arriving event ends the wait at once, so a loop
// that pumps between waits can wait long without being slow to answer.
void WaitForMessageTowards(uint32_t deadline, uint32_t ms);
// Queues the end-of-song notification (called from the audio thread).
void PostMusicEnded();

}  // namespace talvon::host
