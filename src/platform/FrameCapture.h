// Saves one frame of the run as a PNG file (--screenshot-at): frames are
// counted from 1 by every flip of the screen, from the start of the runtime,
// so a headless replay names the same frame every time.
#pragma once

#include <string>

namespace talvon {

// The frame to save and where; a frame of 0 saves none.
void CaptureFrameAt(unsigned long frame, const std::string& path);

// Called by Flip with the frame about to be shown, while the driver's screen
// still holds it.
void OnFrameComplete();

// True once the frame asked for was saved (or none was asked for).
bool FrameCaptureDone();

}  // namespace talvon
