/*
 * Reads steering through SDL in two separate halves: game controllers, kept as a list that Refresh
 * matches to what is attached, and one plain joystick. Both keep their handles and a started flag
 * in Devices, so each half can be ended without the other. Refresh must run after a device comes
 * or goes, since Read only walks the list it left.
 */
#include "platform/host/Gamepads.h"

#include <SDL2/SDL.h>

#include <vector>

namespace talvon::host {
namespace {

// When both directions are held, less wins: left and right together give -1.
int DpadAxis(SDL_GameController* pad, SDL_GameControllerButton less, SDL_GameControllerButton more) {
  if (SDL_GameControllerGetButton(pad, less)) return -1;
  return SDL_GameControllerGetButton(pad, more) ? 1 : 0;
}

}  // namespace

struct Gamepads::Devices {
  // SDL counts each start of a subsystem; only ours are ended here.
  bool joystick_started = false;
  bool pads_started = false;
  SDL_Joystick* joystick = nullptr;
  std::vector<SDL_GameController*> pads;

  // Compares instance ids, which stay with a device while it is attached; device indexes shift as
  // others come and go.
  bool HasPad(SDL_JoystickID id) const {
    for (SDL_GameController* pad : pads)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
    return false;
  }
};

Gamepads::Gamepads() : devices_(std::make_unique<Devices>()) {}

Gamepads::~Gamepads() {
  Stop();
  CloseJoystick();
}

bool Gamepads::Start() {
  devices_->pads_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (devices_->pads_started) Refresh();
  return devices_->pads_started;
}

void Gamepads::Stop() {
  // Handles are closed before their subsystem is ended, and the emptied list makes a second Stop,
  // such as the destructor's, harmless.
  for (SDL_GameController* pad : devices_->pads) SDL_GameControllerClose(pad);
  devices_->pads.clear();
  if (devices_->pads_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  devices_->pads_started = false;
}

void Gamepads::Refresh() {
  std::vector<SDL_GameController*>& pads = devices_->pads;
  // Runs backwards so that an erase moves only entries already checked: dropping 1 of 0, 1, 2
  // shifts 2 down, and 0 comes next.
  for (size_t i = pads.size(); i-- > 0;) {
    if (SDL_GameControllerGetAttached(pads[i])) continue;
    SDL_GameControllerClose(pads[i]);
    pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    // Opening an open pad again would list it twice, and Read would report it twice.
    if (!SDL_IsGameController(index) || devices_->HasPad(SDL_JoystickGetDeviceInstanceID(index))) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) pads.push_back(pad);
  }
}

int Gamepads::Read(PadSteering* out, int max) {
  int count = 0;
  for (SDL_GameController* pad : devices_->pads) {
    // Checked before the write, so a max of 0 leaves out untouched.
    if (count == max) break;
    PadSteering& steering = out[count++];
    steering.dpad_x = DpadAxis(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    steering.dpad_y = DpadAxis(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    steering.stick.x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    steering.stick.y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  }
  return count;
}

JoystickStart Gamepads::OpenJoystick() {
  // Without a joystick subsystem there is no driver at all; with one and
  // nothing attached (the common case) no joystick answers below.
  devices_->joystick_started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (!devices_->joystick_started) return JoystickStart::kNoDriver;
  // Tries index 0, then 1, and stops at the first that opens.
  for (int index = 0; index < 2 && !devices_->joystick; ++index) devices_->joystick = SDL_JoystickOpen(index);
  return devices_->joystick ? JoystickStart::kOpened : JoystickStart::kNoneAttached;
}

void Gamepads::CloseJoystick() {
  if (devices_->joystick) SDL_JoystickClose(devices_->joystick);
  devices_->joystick = nullptr;
  if (devices_->joystick_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  devices_->joystick_started = false;
}

bool Gamepads::ReadJoystick(StickAxes& axes) {
  SDL_Joystick* joystick = devices_->joystick;
  // On false, axes keeps its old values, and the handle of a detached joystick stays open until
  // CloseJoystick.
  if (!joystick || !SDL_JoystickGetAttached(joystick)) return false;
  SDL_JoystickUpdate();
  axes.x = SDL_JoystickGetAxis(joystick, 0);
  axes.y = SDL_JoystickGetAxis(joystick, 1);
  return true;
}

}  // namespace talvon::host
