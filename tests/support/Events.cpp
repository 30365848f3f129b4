/*
 * Puts hand-made SDL events into SDL's own queue, where the code under test finds them as it would
 * real input. StartEvents comes first, since it starts video and empties the queue; after that
 * PendingEvents tells how many are still waiting.
 */
#include "support/Events.h"

#include "platform/host/Window.h"

namespace talvon::test {

void StartEvents(host::Window& window) {
  window.StartVideo();
  // Events from starting up are pumped into the queue first, so that the flush takes them too.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down, Uint16 modifiers) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

void TapKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
  PushKey(key, scancode, true, modifiers);
  PushKey(key, scancode, false, modifiers);
}

void PushMouseMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

void PushMouseButton(Uint8 button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

int PendingEvents() {
  SDL_PumpEvents();
  // Without a buffer, peeking only counts the events and leaves them queued.
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace talvon::test
