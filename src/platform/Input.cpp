#include "platform/Input.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstring>
#include <deque>

#include "platform/host/MessageBox.h"
#include "platform/host/Window.h"
#include "shell/MessagePump.h"

namespace talvon {
namespace {

std::array<int, 256> BuildKeyTable() {
  std::array<int, 256> vk{};
  vk[1] = 27;
  for (int i = 0; i < 12; ++i) vk[2 + i] = 112 + i;  // F1..F12
  vk[14] = 192;
  for (int i = 0; i < 10; ++i) vk[15 + i] = 48 + i;  // 0..9
  vk[25] = 189;
  vk[26] = 187;
  vk[27] = 8;
  vk[28] = 9;
  for (int i = 0; i < 26; ++i) vk[29 + i] = 65 + i;  // A..Z
  const int rest[] = {16, 17, 18, 32, 219, 221, 186, 222, 188, 190, 191, 220, 13,
                      45, 46, 36, 35, 33, 34, 38, 39, 40, 37};
  for (int i = 0; i < 23; ++i) vk[55 + i] = rest[i];
  return vk;
}

const std::array<int, 256> kVirtualKeys = BuildKeyTable();

// A game that never reads its keys must not grow the queue without end; keys
// beyond this many unread ones are dropped.
constexpr size_t kMaxQueuedKeys = 65536;

struct InputState {
  unsigned char live[256] = {};
  unsigned char snapshot[256] = {};
  std::deque<int> queue;
  int mouse_x = 0;
  int mouse_y = 0;
  unsigned char buttons[3] = {};
  const EngineSettings* settings = nullptr;
  SDL_Joystick* joystick = nullptr;
  int x_direction = 0;
  int y_direction = 0;
};

InputState state;

bool JoystickOn() { return state.settings && state.settings->joystick != 0; }

// The stick's range as SDL reports it.
constexpr int kAxisMin = -32768;
constexpr int kAxisMax = 32767;

int Direction(int position) {
  const int mid = (kAxisMin + kAxisMax) / 2;
  const int low = (3 * mid + kAxisMin) / 4;
  const int high = (3 * mid + kAxisMax) / 4;
  return position < low ? -1 : position > high ? 1 : 0;
}

void PollJoystick() {
  state.x_direction = state.y_direction = 0;
  if (!state.joystick || !SDL_JoystickGetAttached(state.joystick)) return;
  SDL_JoystickUpdate();
  state.x_direction = Direction(SDL_JoystickGetAxis(state.joystick, 0));
  state.y_direction = Direction(SDL_JoystickGetAxis(state.joystick, 1));
}

bool StickPresses(int engine_code) {
  switch (engine_code) {
    case kKeyUp: return state.y_direction == -1;
    case kKeyRight: return state.x_direction == 1;
    case kKeyDown: return state.y_direction == 1;
    case kKeyLeft: return state.x_direction == -1;
    default: return false;
  }
}

void CloseJoystick() {
  if (state.joystick) SDL_JoystickClose(state.joystick);
  state.joystick = nullptr;
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace

int VirtualKeyOf(int engine_code) { return engine_code >= 0 && engine_code < 256 ? kVirtualKeys[engine_code] : 0; }

void OnKeyDown(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return;
  state.live[virtual_key] = 1;
  if (state.queue.size() < kMaxQueuedKeys) state.queue.push_back(virtual_key);
}

void OnKeyUp(int virtual_key) {
  if (virtual_key >= 0 && virtual_key <= 255) state.live[virtual_key] = 0;
}

void OnMouseMove(int x, int y) {
  state.mouse_x = x;
  state.mouse_y = y;
}

void OnMouseButtonDown(int button) {
  if (button >= 0 && button < 3) state.buttons[button] = 1;
}

void OnMouseButtonUp(int button) {
  if (button >= 0 && button < 3) state.buttons[button] = 0;
}

bool InitInput(const EngineSettings& settings) {
  state.settings = &settings;
  if (settings.joystick == 0) return true;
  // Without a joystick subsystem there is no driver at all; with one and
  // nothing attached (the common case) no joystick answers below.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    host::ShowMessageBox("Joystick driver does not support any joysticks.  Disable joystick support in setup.exe",
                         "InitInput()");
    return false;
  }
  for (int index = 0; index < 2 && !state.joystick; ++index) state.joystick = SDL_JoystickOpen(index);
  if (!state.joystick) {
    host::ShowMessageBox("No joysticks detected.  Disable joystick support in setup.exe", "InitInput()");
    CloseJoystick();
    return false;
  }
  return true;
}

bool CloseInput() {
  CloseJoystick();
  return true;
}

bool UpdateInput() {
  PumpMessages();
  std::memcpy(state.snapshot, state.live, sizeof state.live);
  if (JoystickOn()) PollJoystick();
  return true;
}

bool IsKeyPressed(int engine_code) {
  PumpMessages();
  if (engine_code < 0 || engine_code > 255) return false;
  if (JoystickOn() && StickPresses(engine_code)) return true;
  const int vk = kVirtualKeys[engine_code];
  return vk != 0 && state.snapshot[vk] != 0;
}

bool IsAnyKeyPressed() {
  for (int code = 0; code < 256; ++code)
    if (IsKeyPressed(code)) return true;
  return false;
}

void WaitForKeyRelease() {
  do {
    UpdateInput();
    if (!IsAnyKeyPressed()) return;
    host::WaitForMessage(10);  // nothing changes until a message arrives
  } while (true);
}

bool AreKeysLeft() {
  PumpMessages();
  return !state.queue.empty();
}

int GetKey() {
  PumpMessages();
  while (state.queue.empty()) {
    host::WaitForMessage(100);
    PumpMessages();
  }
  const int vk = state.queue.front();
  state.queue.pop_front();
  for (int code = 0; code < 256; ++code)
    if (kVirtualKeys[code] == vk) return code;
  return -1;
}

void ClearKeyQueue() {
  while (AreKeysLeft()) GetKey();
}

int GetMouseX() { return state.mouse_x; }
int GetMouseY() { return state.mouse_y; }

bool IsMouseButtonPressed(int button) { return button >= 0 && button < 3 && state.buttons[button] != 0; }

}  // namespace talvon
