#include "platform/Input.h"

#include <array>
#include <chrono>
#include <cstring>
#include <deque>

#include "platform/DueWork.h"
#include "platform/InputRecording.h"
#include "platform/MessagePump.h"
#include "platform/PollSpin.h"
#include "platform/host/Clock.h"
#include "platform/host/Gamepads.h"
#include "platform/host/Places.h"
#include "platform/host/Terminal.h"
#include "platform/host/Window.h"

namespace talvon {
namespace {

constexpr std::array<int, 256> BuildKeyTable() {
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
  constexpr int rest[] = {16, 17, 18, 32, 219, 221, 186, 222, 188, 190, 191, 220,
                          13, 45, 46, 36, 35,  33,  34,  38,  39,  40,  37};
  for (int i = 0; i < 23; ++i) vk[55 + i] = rest[i];
  return vk;
}

constexpr std::array<int, 256> kVirtualKeys = BuildKeyTable();

// A game that never reads its keys must not grow the queue without end; keys
// beyond this many unread ones are dropped.
constexpr size_t kMaxQueuedKeys = 65536;

// A stick's range (host/Gamepads.h).
constexpr int kAxisMin = -32768;
constexpr int kAxisMax = 32767;

int Direction(int position) {
  const int mid = (kAxisMin + kAxisMax) / 2;
  const int low = (3 * mid + kAxisMin) / 4;
  const int high = (3 * mid + kAxisMax) / 4;
  return position < low ? -1 : position > high ? 1 : 0;
}

}  // namespace

void Input::PollJoystick() {
  host::StickAxes axes;
  if (!gamepads_.ReadJoystick(axes)) return;
  state_.x_direction = Direction(axes.x);
  state_.y_direction = Direction(axes.y);
}

namespace {

// Either the d-pad or the left stick, the d-pad first.
int PadDirection(int dpad, int stick) { return dpad != 0 ? dpad : Direction(stick); }

constexpr int kMaxPads = 8;

}  // namespace

void Input::PollPads() {
  host::PadSteering pads[kMaxPads];
  const int count = gamepads_.Read(pads, kMaxPads);
  for (int i = 0; i < count; ++i) {
    if (state_.x_direction == 0) state_.x_direction = PadDirection(pads[i].dpad_x, pads[i].stick.x);
    if (state_.y_direction == 0) state_.y_direction = PadDirection(pads[i].dpad_y, pads[i].stick.y);
  }
}

namespace {

// Reading the window's new events from the system is most of what a poll
// costs; a poll does it at most every kEventReadIntervalNs and answers from
// the state as of the last read in between, which only a message already
// queued (by the runtime itself, or a test) can have changed. So a loop that
// checks a key after each short step of work runs at nearly its own speed.
constexpr uint64_t kEventReadIntervalNs = 1000000;

// A script polling in a loop that shows no frames would hold a whole core:
// a poll that finds no message pending waits briefly for one (a message ends
// the wait at once), but only once no frame has been shown for a while and
// the script does nothing but poll (PollSpin.h). Any work between polls
// keeps them from waiting, so a loading loop that checks a key each step
// runs at full speed, even right after a title screen spun on its polls.
constexpr uint64_t kFramelessMs = 100;
constexpr int kIdlePollWaitMs = 10;

uint64_t NowNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

uint64_t NowMs() { return NowNs() / 1000000; }

}  // namespace

// Pumps the messages when new ones can have come, a poll's own time.
void Input::PumpAsPoll() {
  const uint64_t now = NowNs();
  poll_spin_.Began(now);
  if (now - state_.last_read_ns < kEventReadIntervalNs && !window_.EventQueued()) return;
  state_.last_read_ns = now;
  pump_.PumpMessages();
  poll_spin_.Pumped(NowNs());
}

void Input::WaitIfIdle() {
  if (!poll_spin_.Idle() || NowMs() - state_.last_frame_ms < kFramelessMs || window_.EventPending()) return;
  window_.WaitForEvent(kIdlePollWaitMs);
  poll_spin_.Waited(NowNs());
}

void Input::Poll() {
  PumpAsPoll();
  WaitIfIdle();
}

bool Input::StickPresses(int engine_code) const {
  switch (engine_code) {
    case kKeyUp:
      return state_.y_direction == -1;
    case kKeyRight:
      return state_.x_direction == 1;
    case kKeyDown:
      return state_.y_direction == 1;
    case kKeyLeft:
      return state_.x_direction == -1;
    default:
      return false;
  }
}

bool Input::Pressed(int engine_code) const {
  if (engine_code < 0 || engine_code > 255) return false;
  if (StickPresses(engine_code)) return true;
  const int vk = kVirtualKeys[engine_code];
  return vk != 0 && state_.snapshot[vk] != 0;
}

// Each of the game's reads of its input, for recorded and replayed runs.
class Input::GameRead {
 public:
  explicit GameRead(InputRecording& recording) : recording_(recording) { recording_.BeginRead(); }
  ~GameRead() { recording_.EndRead(); }
  GameRead(const GameRead&) = delete;
  GameRead& operator=(const GameRead&) = delete;

 private:
  InputRecording& recording_;
};

Input::Input(host::Clock& clock, host::Window& window, InputRecording& recording, DueWork& due_work, MessagePump& pump)
    : clock_(clock), window_(window), recording_(recording), due_work_(due_work), pump_(pump) {}

Input::~Input() { Close(); }

void Input::OnGamepadsChanged() { gamepads_.Refresh(); }

void Input::OnFrameShown() { state_.last_frame_ms = NowMs(); }

int VirtualKeyOf(int engine_code) { return engine_code >= 0 && engine_code < 256 ? kVirtualKeys[engine_code] : 0; }

void Input::OnKeyDown(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return;
  state_.live[virtual_key] = 1;
  state_.went_down[virtual_key] = 1;
  if (state_.queue.size() < kMaxQueuedKeys) state_.queue.push_back(virtual_key);
}

void Input::OnKeyUp(int virtual_key) {
  if (virtual_key >= 0 && virtual_key <= 255) state_.live[virtual_key] = 0;
}

void Input::OnMouseMove(int x, int y) {
  state_.mouse_x = x;
  state_.mouse_y = y;
}

void Input::OnMouseButtonDown(int button) {
  if (button >= 0 && button < 3) state_.buttons[button] = 1;
}

void Input::OnMouseButtonUp(int button) {
  if (button >= 0 && button < 3) state_.buttons[button] = 0;
}

void Input::Init(const EngineSettings& settings) {
  state_.settings = &settings;
  // Gamepads need no switch: without one attached nothing changes.
  gamepads_.Start();
  if (settings.joystick == 0) return;
  // The setting lets a player turn the joystick off; a machine without one
  // plays on the keyboard.
  const host::JoystickStart start = gamepads_.OpenJoystick();
  if (start != host::JoystickStart::kOpened) {
    const char* found = start == host::JoystickStart::kNoneAttached ? "No joysticks detected."
                                                                    : "Joystick driver does not support any joysticks.";
    host::PrintForTerminal(stderr, std::string(found) + "  Starting without one (disable joystick support in " +
                                       host::ConfigurationProgramName() + ")\n");
  }
}

bool Input::Close() {
  gamepads_.Stop();
  gamepads_.CloseJoystick();
  // No key or button stays held or queued for an input opened again.
  state_ = State{};
  return true;
}

bool Input::Update() {
  const GameRead read(recording_);
  Poll();
  const unsigned char latched = state_.latch_taps ? 1 : 0;
  for (int vk = 0; vk < 256; ++vk) state_.snapshot[vk] = state_.live[vk] | (state_.went_down[vk] & latched);
  std::memset(state_.went_down, 0, sizeof state_.went_down);
  state_.x_direction = state_.y_direction = 0;
  if (JoystickOn()) PollJoystick();
  PollPads();
  recording_.ThroughRecordedSticks(state_.x_direction, state_.y_direction);
  return true;
}

bool Input::IsKeyPressed(int engine_code) {
  const GameRead read(recording_);
  Poll();
  return Pressed(engine_code);
}

// The key state changes only at Update: one pump answers for every key.
// Codes past KEY_LEFT name no key, so the first ones answer for all 256.
bool Input::IsAnyKeyPressed() {
  const GameRead read(recording_);
  Poll();
  for (int code = 0; code <= kKeyLeft; ++code)
    if (Pressed(code)) return true;
  return false;
}

void Input::WaitForKeyRelease() {
  do {
    Update();
    if (!IsAnyKeyPressed()) return;
    window_.WaitForEvent(10);  // nothing changes until a message arrives
  } while (true);
}

bool Input::AreKeysLeft() {
  const GameRead read(recording_);
  PumpAsPoll();
  if (state_.queue.empty()) WaitIfIdle();
  return !state_.queue.empty();
}

// Waits up to kKeyWaitMs for a message. In real time the script work that
// falls due meanwhile runs when it does; on a frame clock (or a test's) the
// wait takes none of the game's time, and only the GetKey call itself runs
// due work, so a replay runs it as often as the recorded run did.
constexpr int kKeyWaitMs = 100;

void Input::WaitForKeyOrDueWork() {
  if (!clock_.WaitsInRealTime()) {
    window_.WaitForEvent(kKeyWaitMs);
    return;
  }
  due_work_.Run();
  const uint32_t now = clock_.GetTime();
  window_.WaitForEvent(static_cast<int>(due_work_.Deadline(now + kKeyWaitMs) - now));
}

int Input::GetKey() {
  const GameRead read(recording_);
  pump_.PumpMessages();
  while (state_.queue.empty()) {
    recording_.OnInputWait();
    WaitForKeyOrDueWork();
    pump_.PumpMessages();
  }
  const int vk = state_.queue.front();
  state_.queue.pop_front();
  state_.went_down[vk] = 0;  // a tap taken from the queue (a menu's) was seen
  for (int code = 0; code < 256; ++code)
    if (kVirtualKeys[code] == vk) return code;
  return -1;
}

void Input::ClearKeyQueue() {
  while (AreKeysLeft()) GetKey();
}

int Input::GetMouseX() {
  const GameRead read(recording_);
  return state_.mouse_x;
}

int Input::GetMouseY() {
  const GameRead read(recording_);
  return state_.mouse_y;
}

bool Input::IsMouseButtonPressed(int button) {
  const GameRead read(recording_);
  return button >= 0 && button < 3 && state_.buttons[button] != 0;
}

}  // namespace talvon
