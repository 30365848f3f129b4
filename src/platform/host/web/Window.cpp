// The page's canvas as the runtime's window. Its events come from the page
// through a ring in shared memory (web/page/event-ring.js), already in the
// form of Event: keys by virtual-key code (system keys marked by the page),
// positions in game pixels, a gamepad's south and east buttons as Enter and
// Escape, the end of the song playing now (MusicPlayer::kSongPlayingNow).
// Waiting for one is Atomics.wait on the ring, which the page wakes when it
// writes.
#include "platform/host/Window.h"

#include <emscripten.h>

// The canvas, which the runtime holds as its window; SDL plays no part here.
struct SDL_Window {};

namespace talvon::host {
namespace {

// What the window names while it is open: the canvas holds nothing here.
const SDL_Window kPageCanvas{};

constexpr int kEventInts = 4;

// clang-format off
EM_JS(int, talvon_events_pending, (), { return Module.talvon.events.pending(); });
EM_JS(int, talvon_take_event, (int* out), { return Module.talvon.events.take(HEAP32, out >> 2) ? 1 : 0; });
EM_JS(void, talvon_wait_for_event, (int timeout_ms), { Module.talvon.events.wait(timeout_ms); });
// clang-format on

// A type the page has no business sending reads as nothing.
EventType TypeOf(int value) {
  return value >= 0 && value <= static_cast<int>(EventType::kGamepadsChanged) ? static_cast<EventType>(value)
                                                                              : EventType::kNone;
}

}  // namespace

bool Window::StartVideo() { return true; }

bool Window::CreateMainWindow() {
  window_ = const_cast<SDL_Window*>(&kPageCanvas);
  return true;
}

void Window::DestroyMainWindow() {
  window_ = nullptr;
  int dropped[kEventInts];
  while (talvon_take_event(dropped)) {
  }
}

bool Window::EventPending() const { return talvon_events_pending() > 0; }

bool Window::EventQueued() const { return EventPending(); }

bool Window::TakeEvent(Event& event) {
  int values[kEventInts];
  if (!talvon_take_event(values)) return false;
  event = Event{TypeOf(values[0]), values[1], values[2] & 0xFFFF, values[3] & 0xFFFF};
  return true;
}

void Window::WaitForWindowEvent(int timeout_ms) { talvon_wait_for_event(timeout_ms); }

}  // namespace talvon::host
