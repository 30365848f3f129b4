#include "platform/FrameCapture.h"

#include <cstdio>
#include <vector>

#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "resources/PngWriter.h"

namespace talvon {
namespace {

struct Capture {
  unsigned long frame = 0;  // 0: none asked for
  std::string path;
  unsigned long frames_shown = 0;
  bool done = true;
};
Capture capture;

void SaveScreen() {
  const int width = GetScreenWidth();
  const int height = GetScreenHeight();
  std::vector<RGBA> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::string message;
  if (!Video.DirectGrab || !Video.DirectGrab(0, 0, width, height, pixels.data())) {
    message = "the video driver could not read the screen";
  } else if (WritePng(capture.path, width, height, pixels.data(), message)) {
    return;
  }
  std::fprintf(stderr, "Could not save frame %lu as %s: %s\n", capture.frame, capture.path.c_str(),
               message.c_str());
}

}  // namespace

void CaptureFrameAt(unsigned long frame, const std::string& path) {
  capture.frame = frame;
  capture.path = path;
  capture.done = frame == 0;
}

void OnFrameComplete() {
  if (++capture.frames_shown != capture.frame) return;
  SaveScreen();
  capture.done = true;
}

bool FrameCaptureDone() { return capture.done; }

}  // namespace talvon
