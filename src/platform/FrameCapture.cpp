#include "platform/FrameCapture.h"

#include <cstdio>
#include <vector>

#include "platform/PngWriter.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "platform/host/Terminal.h"

namespace talvon {
namespace {

struct Capture {
  unsigned long frame = 0;
  std::string path;
  bool done = false;
};
std::vector<Capture> captures;
unsigned long frames_shown = 0;

void SaveScreen(const Capture& capture) {
  const int width = GetScreenWidth();
  const int height = GetScreenHeight();
  std::vector<RGBA> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::string message;
  if (!Video.DirectGrab || !Video.DirectGrab(0, 0, width, height, pixels.data())) {
    message = "the video driver could not read the screen";
  } else if (WritePng(capture.path, width, height, pixels.data(), message)) {
    return;
  }
  host::PrintfForTerminal(stderr, "Could not save frame %lu as %s: %s\n", capture.frame, capture.path.c_str(),
                          message.c_str());
}

}  // namespace

void CaptureFrameAt(unsigned long frame, const std::string& path) { captures.push_back({frame, path, false}); }

void OnFrameComplete() {
  ++frames_shown;
  for (Capture& capture : captures) {
    if (capture.frame != frames_shown) continue;
    SaveScreen(capture);
    capture.done = true;
  }
}

std::vector<unsigned long> FramesNotCaptured() {
  std::vector<unsigned long> frames;
  for (const Capture& capture : captures)
    if (!capture.done) frames.push_back(capture.frame);
  return frames;
}

}  // namespace talvon
