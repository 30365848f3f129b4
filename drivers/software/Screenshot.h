// PrintScreen's screenshots: the frame last presented, saved as a PNG file
// named by the local date and time under screenshots/ beside the runtime, or
// under $XDG_PICTURES_DIR/Talvon (else ~/Pictures/Talvon) when the runtime's
// tree is not writable.
#pragma once

#include <string>

#include "Compositor.h"

namespace talvon {

// Saves the frame; the result is the line to show the player (where it went,
// or that it failed).
std::string SaveScreenshot(const Compositor& frame);

}  // namespace talvon
