// Pacing for screens whose picture changes only when input comes (menus, the
// intro, the game list, the exit message): drawn again at most once per
// display refresh, and otherwise left alone while the runtime sleeps.
#pragma once

#include <cstdint>

namespace talvon {

namespace host {
class Clock;
class Window;
}  // namespace host

// Called after such a screen's flip at time `flipped` of the clock. Returns no sooner than
// one display refresh later, then as soon as a window message is pending, or
// once the picture is due to be shown again anyway (a window system may have
// lost it).
void WaitAfterStillFrame(host::Clock& clock, host::Window& window, uint32_t flipped);

}  // namespace talvon
