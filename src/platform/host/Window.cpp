#include "platform/host/Window.h"

#include <SDL2/SDL.h>

#include "platform/host/KeyMap.h"

namespace talvon::host {
namespace {

// SDL registers event types for the whole process; the end-of-song
// callback on SDL's timer thread, whose one user pointer carries the song's
// start, posts this one (PostMusicEnded).
uint32_t music_ended_event = 0;

// Keys pressed while Alt is held, Alt itself and F10 are system keys. Ctrl
// with Alt is AltGr on many keyboards: those chords are typing, not system keys.
bool IsSystemKey(const SDL_KeyboardEvent& key, int vk) {
  const bool alt_alone = (key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & KMOD_CTRL) == 0;
  return vk == kVkMenu || vk == kVkF10 || alt_alone;
}

Event FromKey(const SDL_KeyboardEvent& key) {
  const int vk = VirtualKeyFromKey(key.keysym.sym, key.keysym.scancode);
  if (vk == 0) return Event{};  // a key the system has no name for
  const bool system = IsSystemKey(key, vk);
  EventType type;
  if (key.type == SDL_KEYDOWN) {
    type = system ? EventType::kSysKeyDown : EventType::kKeyDown;
  } else {
    type = system ? EventType::kSysKeyUp : EventType::kKeyUp;
  }
  return Event{type, vk};
}

// A position as the unsigned 16 bits of it the system's messages kept.
Event AtPosition(EventType type, int code, int x, int y) {
  return Event{type, code, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
}

Event FromButton(const SDL_MouseButtonEvent& button) {
  int index;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      index = 0;
      break;
    case SDL_BUTTON_MIDDLE:
      index = 1;
      break;
    case SDL_BUTTON_RIGHT:
      index = 2;
      break;
    default:
      return Event{};
  }
  const EventType type = button.type == SDL_MOUSEBUTTONDOWN ? EventType::kButtonDown : EventType::kButtonUp;
  return AtPosition(type, index, button.x, button.y);
}

Event FromPadButton(const SDL_ControllerButtonEvent& button) {
  int vk;
  switch (button.button) {
    case SDL_CONTROLLER_BUTTON_A:
      vk = kVkReturn;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      vk = kVkEscape;
      break;
    default:
      return Event{};
  }
  return Event{button.state == SDL_PRESSED ? EventType::kKeyDown : EventType::kKeyUp, vk};
}

Event Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return FromKey(event.key);
    case SDL_MOUSEMOTION:
      return AtPosition(EventType::kMouseMove, 0, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return FromButton(event.button);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return FromPadButton(event.cbutton);
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      return Event{EventType::kGamepadsChanged};
    case SDL_QUIT:
      // Closing the window takes the Alt+F4 path.
      return Event{EventType::kSysKeyDown, kVkF4};
    case SDL_WINDOWEVENT:
      return Event{event.window.event == SDL_WINDOWEVENT_EXPOSED ? EventType::kPaint : EventType::kNone};
    default:
      if (music_ended_event != 0 && event.type == music_ended_event)
        return Event{EventType::kMusicEnded, event.user.code};
      return Event{};
  }
}

}  // namespace

bool Window::StartVideo() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  if (music_ended_event == 0) {
    const uint32_t type = SDL_RegisterEvents(1);
    music_ended_event = type == static_cast<uint32_t>(-1) ? 0 : type;
  }
  return true;
}

bool Window::CreateMainWindow() {
  window_ = SDL_CreateWindow("Talvon", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 240, SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  SDL_StopTextInput();  // text events would only crowd the queue
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

// Pending messages went to the window and go with it: a close request still
// queued must not turn a fatal error's exit into the Alt+F4 one.
void Window::DestroyMainWindow() {
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// SDL_PollEvent stops at a sentinel of its own and would report an empty
// queue while events are pending; taking events with SDL_PeepEvents, and
// never counting the sentinel, keeps "pending" and "taken" in agreement.
bool Window::EventPending() const {
  SDL_PumpEvents();
  return EventQueued();
}

bool Window::EventQueued() const {
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) > 0 ||
         SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_POLLSENTINEL + 1, SDL_LASTEVENT) > 0;
}

bool Window::TakeEvent(Event& taken) {
  SDL_Event event;
  do {
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
  } while (event.type == SDL_POLLSENTINEL);
  taken = Translate(event);
  return true;
}

// SDL's wait queues a sentinel of its own that no other way of taking events
// removes; left in place, they piled up to SDL's limit of 65,535 and every
// look at the queue walked them all.
void Window::WaitForWindowEvent(int timeout_ms) {
  SDL_WaitEventTimeout(nullptr, timeout_ms);
  SDL_FlushEvent(SDL_POLLSENTINEL);
}

void PostMusicEnded(uint32_t start) {
  if (music_ended_event == 0) return;
  SDL_Event event{};
  event.type = music_ended_event;
  event.user.code = static_cast<Sint32>(start);
  SDL_PushEvent(&event);
}

}  // namespace talvon::host
