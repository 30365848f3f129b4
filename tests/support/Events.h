// Injected SDL events, for tests that press keys and move the mouse.
#pragma once

#include <SDL2/SDL.h>

namespace talvon::host {
class Window;
}

namespace talvon::test {

// Starts SDL's events (headless) through the window, with an empty queue.
void StartEvents(host::Window& window);
void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down, Uint16 modifiers = KMOD_NONE);
void TapKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE);  // down, then up
void PushMouseMotion(int x, int y);
void PushMouseButton(Uint8 button, bool down);
int PendingEvents();

}  // namespace talvon::test
