// Saves frames of the run as PNG files (--screenshot-at): frames are
// counted from 1 by every flip of the screen, from the start of the runtime,
// so a headless replay names the same frame every time.
#pragma once

#include <string>
#include <vector>

namespace talvon {

struct VideoDriver;

class FrameCaptures {
 public:
  // One more frame to save, and where.
  void CaptureFrameAt(unsigned long frame, const std::string& path);

  // Called by the screen's flip with the frame about to be shown, while the
  // driver's screen (width x height) still holds it.
  void OnFrameComplete(const VideoDriver& video, int width, int height);

  // The frames asked for that were never shown.
  std::vector<unsigned long> FramesNotCaptured() const;

 private:
  struct Capture {
    unsigned long frame = 0;
    std::string path;
    bool done = false;
  };

  std::vector<Capture> captures_;
  unsigned long frames_shown_ = 0;
};

}  // namespace talvon
