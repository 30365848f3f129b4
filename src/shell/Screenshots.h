// PrintScreen's screenshots: a frame saved as a PNG file named by the local
// date and time under screenshots/ beside the runtime, or under
// $XDG_PICTURES_DIR/Talvon (else ~/Pictures/Talvon) when the runtime's tree
// is not writable.
#pragma once

#include <string>

#include "platform/VideoDriverInterface.h"

namespace talvon {

struct ScreenshotResult {
  bool saved;
  std::string note;  // the line to show the player: where it went, or that it failed
};

// Saves width x height pixels, saying on the terminal where (or why not).
ScreenshotResult SaveScreenshot(int width, int height, const RGBA* pixels);

}  // namespace talvon
