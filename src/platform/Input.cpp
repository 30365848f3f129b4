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
  const int rest[] = {16, 17, 18, 32, 219, 221, 186, 222, 188, 190, 191, 220,
                      13, 45, 46, 36, 35,  33,  34,  38,  39,  40,  37};
  for (int i = 0; i < 23; ++i) vk[55 + i] = rest[i];
  return vk;
}

const std::array<int, 256> kVirtualKeys = BuildKeyTable();

// A game that never reads its keys must not grow the queue without end; keys
// beyond this many unread ones are dropped.
constexpr size_t kMaxQueuedKeys = 65536;

struct InputState {
  unsigned char live[256] = {};
  // Keys that went down since the last update: latched, a tap shorter than
  // a frame still reads as pressed once.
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

InputState state;

bool JoystickOn() { return state.settings && state.settings->joystick != 0; }

// A stick's range (host/Gamepads.h).
constexpr int kAxisMin = -32768;
constexpr int kAxisMax = 32767;

int Direction(int position) {
  const int mid = (kAxisMin + kAxisMax) / 2;
  const int low = (3 * mid + kAxisMin) / 4;
  const int high = (3 * mid + kAxisMax) / 4;
  return position < low ? -1 : position > high ? 1 : 0;
}

void PollJoystick() {
  host::StickAxes axes;
  if (!host::ReadJoystick(axes)) return;
  state.x_direction = Direction(axes.x);
  state.y_direction = Direction(axes.y);
}

// Either the d-pad or the left stick, the d-pad first.
int PadDirection(int dpad, int stick) { return dpad != 0 ? dpad : Direction(stick); }

constexpr int kMaxPads = 8;

void PollPads() {
  host::PadSteering pads[kMaxPads];
  const int count = host::ReadGamepads(pads, kMaxPads);
  for (int i = 0; i < count; ++i) {
    if (state.x_direction == 0) state.x_direction = PadDirection(pads[i].dpad_x, pads[i].stick.x);
    if (state.y_direction == 0) state.y_direction = PadDirection(pads[i].dpad_y, pads[i].stick.y);
  }
}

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

PollSpin poll_spin;

uint64_t NowNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

uint64_t NowMs() { return NowNs() / 1000000; }

// Pumps the messages when new ones can have come, a poll's own time.
void PumpAsPoll() {
  const uint64_t now = NowNs();
  poll_spin.Began(now);
  if (now - state.last_read_ns < kEventReadIntervalNs && !host::EventQueued()) return;
  state.last_read_ns = now;
  PumpMessages();
  poll_spin.Pumped(NowNs());
}

void WaitIfIdle() {
  if (!poll_spin.Idle() || NowMs() - state.last_frame_ms < kFramelessMs || host::EventPending()) return;
  host::WaitForEvent(kIdlePollWaitMs);
  poll_spin.Waited(NowNs());
}

void Poll() {
  PumpAsPoll();
  WaitIfIdle();
}

bool StickPresses(int engine_code) {
  switch (engine_code) {
    case kKeyUp:
      return state.y_direction == -1;
    case kKeyRight:
      return state.x_direction == 1;
    case kKeyDown:
      return state.y_direction == 1;
    case kKeyLeft:
      return state.x_direction == -1;
    default:
      return false;
  }
}

bool Pressed(int engine_code) {
  if (engine_code < 0 || engine_code > 255) return false;
  if (StickPresses(engine_code)) return true;
  const int vk = kVirtualKeys[engine_code];
  return vk != 0 && state.snapshot[vk] != 0;
}

// Each of the game's reads of its input, for recorded and replayed runs.
struct GameRead {
  GameRead() { BeginInputRead(); }
  ~GameRead() { EndInputRead(); }
  GameRead(const GameRead&) = delete;
  GameRead& operator=(const GameRead&) = delete;
};

}  // namespace

void OnGamepadsChanged() { host::RefreshGamepads(); }

void OnFrameShown() { state.last_frame_ms = NowMs(); }

int VirtualKeyOf(int engine_code) { return engine_code >= 0 && engine_code < 256 ? kVirtualKeys[engine_code] : 0; }

void OnKeyDown(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return;
  state.live[virtual_key] = 1;
  state.went_down[virtual_key] = 1;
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

void InitInput(const EngineSettings& settings) {
  state.settings = &settings;
  // Gamepads need no switch: without one attached nothing changes.
  host::StartGamepads();
  if (settings.joystick == 0) return;
  // The setting lets a player turn the joystick off; a machine without one
  // plays on the keyboard.
  const host::JoystickStart start = host::OpenJoystick();
  if (start != host::JoystickStart::kOpened) {
    const char* found = start == host::JoystickStart::kNoneAttached ? "No joysticks detected."
                                                                    : "Joystick driver does not support any joysticks.";
    host::PrintForTerminal(stderr, std::string(found) + "  Starting without one (disable joystick support in " +
                                       host::ConfigurationProgramName() + ")\n");
  }
}

bool CloseInput() {
  host::StopGamepads();
  host::CloseJoystick();
  // No key or button stays held or queued for an input opened again.
  state = InputState{};
  return true;
}

bool UpdateInput() {
  const GameRead read;
  Poll();
  const unsigned char latched = state.latch_taps ? 1 : 0;
  for (int vk = 0; vk < 256; ++vk) state.snapshot[vk] = state.live[vk] | (state.went_down[vk] & latched);
  std::memset(state.went_down, 0, sizeof state.went_down);
  state.x_direction = state.y_direction = 0;
  if (JoystickOn()) PollJoystick();
  PollPads();
  ThroughRecordedSticks(state.x_direction, state.y_direction);
  return true;
}

void LatchTaps(bool latch) { state.latch_taps = latch; }

bool IsKeyPressed(int engine_code) {
  const GameRead read;
  Poll();
  return Pressed(engine_code);
}

// The key state changes only at UpdateInput: one pump answers for every key.
// Codes past KEY_LEFT name no key, so the first ones answer for all 256.
bool IsAnyKeyPressed() {
  const GameRead read;
  Poll();
  for (int code = 0; code <= kKeyLeft; ++code)
    if (Pressed(code)) return true;
  return false;
}

void WaitForKeyRelease() {
  do {
    UpdateInput();
    if (!IsAnyKeyPressed()) return;
    host::WaitForEvent(10);  // nothing changes until a message arrives
  } while (true);
}

bool AreKeysLeft() {
  const GameRead read;
  PumpAsPoll();
  if (state.queue.empty()) WaitIfIdle();
  return !state.queue.empty();
}

// Waits up to kKeyWaitMs for a message. In real time the script work that
// falls due meanwhile runs when it does; on a frame clock (or a test's) the
// wait takes none of the game's time, and only the GetKey call itself runs
// due work, so a replay runs it as often as the recorded run did.
constexpr int kKeyWaitMs = 100;

void WaitForKeyOrDueWork() {
  if (!host::WaitsInRealTime()) {
    host::WaitForEvent(kKeyWaitMs);
    return;
  }
  RunDueWork();
  const uint32_t now = host::GetTime();
  host::WaitForEvent(static_cast<int>(DueWorkDeadline(now + kKeyWaitMs) - now));
}

int GetKey() {
  const GameRead read;
  PumpMessages();
  while (state.queue.empty()) {
    OnInputWait();
    WaitForKeyOrDueWork();
    PumpMessages();
  }
  const int vk = state.queue.front();
  state.queue.pop_front();
  state.went_down[vk] = 0;  // a tap taken from the queue (a menu's) was seen
  for (int code = 0; code < 256; ++code)
    if (kVirtualKeys[code] == vk) return code;
  return -1;
}

void ClearKeyQueue() {
  while (AreKeysLeft()) GetKey();
}

int GetMouseX() {
  const GameRead read;
  return state.mouse_x;
}

int GetMouseY() {
  const GameRead read;
  return state.mouse_y;
}

bool IsMouseButtonPressed(int button) {
  const GameRead read;
  return button >= 0 && button < 3 && state.buttons[button] != 0;
}

}  // namespace talvon
