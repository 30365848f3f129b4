// SDL keys to the virtual-key codes the rest of the system speaks.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

namespace talvon::host {

// Virtual-key codes the host itself needs to recognise.
constexpr int kVkF4 = 0x73;
constexpr int kVkF10 = 0x79;
constexpr int kVkMenu = 0x12;  // Alt
constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;

// The virtual-key code of a key, or 0 for a key the table doesn't know.
// PrintScreen has none: it takes screenshots, and no game sees it.
// Letters and digits follow the keyboard layout (the key labelled A is 'A'),
// as virtual keys do; every other key is taken by its position.
int VirtualKeyFromKey(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace talvon::host
