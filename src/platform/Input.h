// Keyboard, mouse, joystick and gamepad state for a program that polls. Keys
// are named by engine key codes (KEY_ESCAPE 1 to KEY_LEFT 77), mapped to
// virtual keys. Gamepads (SDL's game controllers, opened as they are plugged
// in) steer the arrow keys with the d-pad or the left stick; their south and
// east buttons arrive as Enter and Escape (host/Window.h).
#pragma once

#include "platform/EngineSettings.h"

namespace talvon {

constexpr int kKeyUp = 74;
constexpr int kKeyRight = 75;
constexpr int kKeyDown = 76;
constexpr int kKeyLeft = 77;

// The virtual key of an engine key code; 0 (no key) outside 1..77.
int VirtualKeyOf(int engine_code);

// Fed by the message pump.
void OnKeyDown(int virtual_key);
void OnKeyUp(int virtual_key);
void OnMouseMove(int x, int y);
void OnMouseButtonDown(int button);
void OnMouseButtonUp(int button);
// A gamepad came or went: the attached ones are opened, the others closed.
void OnGamepadsChanged();

// Screen reports each frame it shows; polls in a loop that shows none wait
// briefly for a message instead of spinning.
void OnFrameShown();

// settings must outlive the run; it is read for the joystick switch. Input
// always starts: a joystick switched on that can't be opened is told in one
// line on standard error, and the game plays on the keyboard.
void InitInput(const EngineSettings& settings);
bool CloseInput();  // also forgets every key and button held or queued

// Takes the key state that IsKeyPressed reads until the next update: the
// keys held now. A key pressed and released between two updates shows only
// in the key queue, unless taps are latched.
bool UpdateInput();
// Latched (a game's latch_taps), a key that went down since the last update
// reads as pressed at the next one however short the tap, unless a read of
// the key queue took it first. Off until a game turns it on; the game engine
// turns it off when the game ends, and CloseInput does.
void LatchTaps(bool latch);
bool IsKeyPressed(int engine_code);
bool IsAnyKeyPressed();
void WaitForKeyRelease();
bool AreKeysLeft();
int GetKey();
void ClearKeyQueue();
int GetMouseX();
int GetMouseY();
bool IsMouseButtonPressed(int button);

}  // namespace talvon
