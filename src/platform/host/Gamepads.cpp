#include "platform/host/Gamepads.h"

#include <SDL2/SDL.h>

#include <vector>

namespace talvon::host {
namespace {

struct Devices {
  // SDL counts each start of a subsystem; only ours are ended here.
  bool joystick_started = false;
  bool pads_started = false;
  SDL_Joystick* joystick = nullptr;
  std::vector<SDL_GameController*> pads;
};

Devices devices;

bool HasPad(SDL_JoystickID id) {
  for (SDL_GameController* pad : devices.pads)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
  return false;
}

int DpadAxis(SDL_GameController* pad, SDL_GameControllerButton less, SDL_GameControllerButton more) {
  if (SDL_GameControllerGetButton(pad, less)) return -1;
  return SDL_GameControllerGetButton(pad, more) ? 1 : 0;
}

}  // namespace

bool StartGamepads() {
  devices.pads_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (devices.pads_started) RefreshGamepads();
  return devices.pads_started;
}

void StopGamepads() {
  for (SDL_GameController* pad : devices.pads) SDL_GameControllerClose(pad);
  devices.pads.clear();
  if (devices.pads_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  devices.pads_started = false;
}

void RefreshGamepads() {
  for (size_t i = devices.pads.size(); i-- > 0;) {
    if (SDL_GameControllerGetAttached(devices.pads[i])) continue;
    SDL_GameControllerClose(devices.pads[i]);
    devices.pads.erase(devices.pads.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (!SDL_IsGameController(index) || HasPad(SDL_JoystickGetDeviceInstanceID(index))) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) devices.pads.push_back(pad);
  }
}

int ReadGamepads(PadSteering* out, int max) {
  int count = 0;
  for (SDL_GameController* pad : devices.pads) {
    if (count == max) break;
    PadSteering& steering = out[count++];
    steering.dpad_x = DpadAxis(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    steering.dpad_y = DpadAxis(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    steering.stick.x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    steering.stick.y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  }
  return count;
}

JoystickStart OpenJoystick() {
  // Without a joystick subsystem there is no driver at all; with one and
  // nothing attached (the common case) no joystick answers below.
  devices.joystick_started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (!devices.joystick_started) return JoystickStart::kNoDriver;
  for (int index = 0; index < 2 && !devices.joystick; ++index) devices.joystick = SDL_JoystickOpen(index);
  return devices.joystick ? JoystickStart::kOpened : JoystickStart::kNoneAttached;
}

void CloseJoystick() {
  if (devices.joystick) SDL_JoystickClose(devices.joystick);
  devices.joystick = nullptr;
  if (devices.joystick_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  devices.joystick_started = false;
}

bool ReadJoystick(StickAxes& axes) {
  if (!devices.joystick || !SDL_JoystickGetAttached(devices.joystick)) return false;
  SDL_JoystickUpdate();
  axes.x = SDL_JoystickGetAxis(devices.joystick, 0);
  axes.y = SDL_JoystickGetAxis(devices.joystick, 1);
  return true;
}

}  // namespace talvon::host
