// The joystick and the gamepads as the system reports them: axes and d-pads
// read when asked, for input (platform/Input.h) to turn into the arrow keys.
// Their south and east buttons come as keys among the window's events
// (Window.h). SDL's natively (Gamepads.cpp), the page's in the browser
// (web/Gamepads.cpp).
#pragma once

#include <memory>

namespace talvon::host {

// A stick's axes, each from -32768 to 32767.
struct StickAxes {
  int x = 0;
  int y = 0;
};

// One gamepad's steering: its d-pad on each axis (-1, 0 or 1) and its left
// stick.
struct PadSteering {
  int dpad_x = 0;
  int dpad_y = 0;
  StickAxes stick;
};

enum class JoystickStart { kOpened, kNoneAttached, kNoDriver };

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();  // closes what is open
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts the gamepads and opens those attached; false when the system has
  // none to offer.
  bool Start();
  void Stop();
  // A gamepad came or went: the attached ones are opened, the others closed.
  void Refresh();
  // The open gamepads' steering, at most max of them into out; how many.
  int Read(PadSteering* out, int max);

  // Opens the first joystick attached.
  JoystickStart OpenJoystick();
  void CloseJoystick();
  // The open joystick's axes; false while none is attached.
  bool ReadJoystick(StickAxes& axes);

 private:
  struct Devices;  // what the system has open (Gamepads.cpp)
  std::unique_ptr<Devices> devices_;
};

}  // namespace talvon::host
