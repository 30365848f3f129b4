// Saves frames of the run as PNG files (--screenshot-at): frames are
// counted from 1 by every flip of the screen, from the start of the runtime,
// so a headless replay names the same frame every time.
#pragma once

#include <string>
#include <vector>

namespace talvon {

// One more frame to save, and where.
void CaptureFrameAt(unsigned long frame, const std::string& path);

// Called by Flip with the frame about to be shown, while the driver's screen
// still holds it.
void OnFrameComplete();

// The frames asked for that were never shown.
std::vector<unsigned long> FramesNotCaptured();

}  // namespace talvon
