// The browser's gamepads, which only the page can read: it writes each one's
// d-pad and left stick into the ring's shared memory as it polls them, and
// sends their south and east buttons as keys. The browser offers joysticks
// only as gamepads.
#include "platform/host/Gamepads.h"

#include <emscripten.h>

namespace talvon::host {
namespace {

constexpr int kPadInts = 4;  // d-pad x, d-pad y, stick x, stick y
constexpr int kMaxPads = 4;

// clang-format off
EM_JS(int, talvon_read_gamepads, (int* out, int max), {
  return Module.talvon.events.readPads(HEAP32, out >> 2, max);
});
// clang-format on

}  // namespace

// The page keeps the gamepads; nothing is open here.
struct Gamepads::Devices {};

Gamepads::Gamepads() : devices_(std::make_unique<Devices>()) {}

Gamepads::~Gamepads() = default;

bool Gamepads::Start() { return true; }

void Gamepads::Stop() {}

void Gamepads::Refresh() {}

int Gamepads::Read(PadSteering* out, int max) {
  int values[kMaxPads * kPadInts];
  const int count = talvon_read_gamepads(values, max < kMaxPads ? max : kMaxPads);
  for (int i = 0; i < count; ++i) {
    const int* pad = values + i * kPadInts;
    out[i] = PadSteering{pad[0], pad[1], StickAxes{pad[2], pad[3]}};
  }
  return count;
}

JoystickStart Gamepads::OpenJoystick() { return JoystickStart::kNoDriver; }

void Gamepads::CloseJoystick() {}

bool Gamepads::ReadJoystick(StickAxes&) { return false; }

}  // namespace talvon::host
