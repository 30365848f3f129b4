// Keyboard, mouse and joystick state for a program that polls. Keys are named
// by engine key codes (KEY_ESCAPE 1 to KEY_LEFT 77), mapped to virtual keys.
#pragma once

#include "shell/EngineSettings.h"

namespace talvon {

constexpr int kKeyUp = 74;
constexpr int kKeyRight = 75;
constexpr int kKeyDown = 76;
constexpr int kKeyLeft = 77;

// The virtual key of an engine key code; 0 (no key) outside 1..77.
int VirtualKeyOf(int engine_code);

// Fed by the window procedure.
void OnKeyDown(int virtual_key);
void OnKeyUp(int virtual_key);
void OnMouseMove(int x, int y);
void OnMouseButtonDown(int button);
void OnMouseButtonUp(int button);

// settings must outlive the run; it is read for the joystick switch.
bool InitInput(const EngineSettings& settings);
bool CloseInput();

bool UpdateInput();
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
