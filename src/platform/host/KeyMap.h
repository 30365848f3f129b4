// SDL keys to the virtual-key codes the rest of the system speaks. The
// header holds no SDL type, so that the constants serve where SDL is not
// (the web player, whose page maps its keys itself).
#pragma once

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
// key is an SDL_Keycode, scancode an SDL_Scancode.
int VirtualKeyFromKey(int key, int scancode);

}  // namespace talvon::host
