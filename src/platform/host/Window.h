// The one SDL window of the runtime and the events it receives, in the form
// the message pump handles them: keys by virtual-key code, positions in the
// game's pixels.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace talvon::host {

enum class EventType {
  kNone,
  kPaint,
  kKeyDown,
  kKeyUp,
  kSysKeyDown,
  kSysKeyUp,
  kMouseMove,
  kButtonDown,
  kButtonUp,
  kMusicEnded,       // the MIDI song reached its end (code: the start it was played from, Music.h)
  kGamepadsChanged,  // a gamepad was plugged in or pulled out
};

struct Event {
  EventType type = EventType::kNone;
  int code = 0;  // a key's virtual-key code; a button's 0 left, 1 middle, 2 right
  // The mouse's position (moves and buttons), each as the unsigned 16 bits
  // the system kept of it: a place left of or above the window reads large.
  int x = 0;
  int y = 0;
};

class Clock;

// The main window, and the events of the system's queue it receives.
class Window {
 public:
  // The clock paces the waits for an event.
  explicit Window(Clock& clock) : clock_(clock) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video and event services; false if SDL can't start. Input
  // starts the joystick itself.
  bool StartVideo();
  // Creates the hidden main window; the video driver gives it its size.
  bool CreateMainWindow();
  // Destroys the window and drops the messages still pending for it.
  void DestroyMainWindow();
  SDL_Window* MainWindow() const { return window_; }

  // Whether an event is pending, without taking it: reads the window's new
  // events from the system first.
  bool EventPending() const;
  // Whether an event is queued already, without reading new events: a few
  // nanoseconds, where reading them costs microseconds.
  bool EventQueued() const;
  // Takes the next pending event; false if none is pending. Events that mean
  // nothing to the system are dropped. A gamepad's south and east buttons
  // come as the Enter and Escape keys.
  bool TakeEvent(Event& event);
  // Waits up to timeout_ms for an event to arrive, without taking it; not at
  // all on the fast frame clock (Clock.h), where none can come.
  void WaitForEvent(int timeout_ms);
  // Like Clock::SleepTowards, but an arriving event ends the wait at once, so
  // a loop that pumps between waits can wait long without being slow to
  // answer.
  void WaitForEventTowards(uint32_t deadline, uint32_t ms);

 private:
  // The system's own wait under both (WindowWaits.cpp): up to timeout_ms for
  // an event to arrive, without taking it.
  void WaitForWindowEvent(int timeout_ms);

  Clock& clock_;
  SDL_Window* window_ = nullptr;
};

// Queues the end-of-song notification of the song started as `start`
// (called from the audio's timer thread): a kMusicEnded event whose code is
// the start.
void PostMusicEnded(uint32_t start);

}  // namespace talvon::host
