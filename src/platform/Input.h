// Keyboard, mouse, joystick and gamepad state for a program that polls. Keys
// are named by engine key codes (KEY_ESCAPE 1 to KEY_LEFT 77), mapped to
// virtual keys. Gamepads (host/Gamepads.h, opened as they are plugged in)
// steer the arrow keys with the d-pad or the left stick; their south and
// east buttons arrive as Enter and Escape (host/Window.h).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/EngineSettings.h"
#include "platform/PollSpin.h"
#include "platform/host/Gamepads.h"

namespace talvon {

namespace host {
class Clock;
class Window;
}  // namespace host

constexpr int kKeyUp = 74;
constexpr int kKeyRight = 75;
constexpr int kKeyDown = 76;
constexpr int kKeyLeft = 77;

// The virtual key of an engine key code; 0 (no key) outside 1..77.
int VirtualKeyOf(int engine_code);

class DueWork;
class InputRecording;
class MessagePump;

class Input {
 public:
  // A poll pumps the messages, which bring the events; each of the game's
  // reads is counted by the recording, and a wait for a key runs the work
  // that falls due.
  Input(host::Clock& clock, host::Window& window, InputRecording& recording, DueWork& due_work, MessagePump& pump);
  ~Input();  // closes what Init opened
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Fed by the message pump.
  void OnKeyDown(int virtual_key);
  void OnKeyUp(int virtual_key);
  void OnMouseMove(int x, int y);
  void OnMouseButtonDown(int button);
  void OnMouseButtonUp(int button);
  // A gamepad came or went: the attached ones are opened, the others closed.
  void OnGamepadsChanged();

  // The screen reports each frame it shows; polls in a loop that shows none
  // wait briefly for a message instead of spinning.
  void OnFrameShown();

  // settings must outlive the input; it is read for the joystick switch.
  // Input always starts: a joystick switched on that can't be opened is
  // told in one line on standard error, and the game plays on the keyboard.
  void Init(const EngineSettings& settings);
  bool Close();  // also forgets every key and button held or queued

  // Takes the key state that IsKeyPressed reads until the next update: the
  // keys held now. A key pressed and released between two updates shows only
  // in the key queue, unless taps are latched.
  bool Update();
  // Latched (a game's latch_taps), a key that went down since the last
  // update reads as pressed at the next one however short the tap, unless a
  // read of the key queue took it first. Off until a game turns it on; the
  // game engine turns it off when the game ends, and Close does.
  void LatchTaps(bool latch) { state_.latch_taps = latch; }
  bool IsKeyPressed(int engine_code);
  bool IsAnyKeyPressed();
  void WaitForKeyRelease();
  bool AreKeysLeft();
  int GetKey();
  void ClearKeyQueue();
  int GetMouseX();
  int GetMouseY();
  bool IsMouseButtonPressed(int button);

 private:
  struct State {
    unsigned char live[256] = {};
    // Keys that went down since the last update: latched, a tap shorter
    // than a frame still reads as pressed once.
    unsigned char went_down[256] = {};
    bool latch_taps = false;
    unsigned char snapshot[256] = {};
    std::deque<int> queue;
    int mouse_x = 0;
    int mouse_y = 0;
    unsigned char buttons[3] = {};
    const EngineSettings* settings = nullptr;
    int x_direction = 0;
    int y_direction = 0;
    uint64_t last_frame_ms = 0;  // real time: a game's clock (replaced, replayed) plays no part
    uint64_t last_read_ns = 0;   // when a poll last read the window's events
  };

  class GameRead;

  bool JoystickOn() const { return state_.settings && state_.settings->joystick != 0; }
  void PollJoystick();
  void PollPads();
  void PumpAsPoll();
  void WaitIfIdle();
  void Poll();
  bool StickPresses(int engine_code) const;
  bool Pressed(int engine_code) const;
  void WaitForKeyOrDueWork();

  host::Clock& clock_;
  host::Window& window_;
  InputRecording& recording_;
  DueWork& due_work_;
  MessagePump& pump_;
  State state_;
  host::Gamepads gamepads_;
  PollSpin poll_spin_;
};

}  // namespace talvon
