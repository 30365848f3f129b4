/*
 * Counts flips and writes the screen to a PNG when the count reaches a requested frame. Requests
 * stay listed once served, and their done flags tell which frames never came. A failed save only
 * prints a message to stderr.
 */
#include "platform/FrameCapture.h"

#include <cstdio>

#include "platform/PngWriter.h"
#include "platform/VideoDriver.h"
#include "platform/host/Terminal.h"

namespace talvon {
namespace {

void SaveScreen(const VideoDriver& video, int width, int height, unsigned long frame, const std::string& path) {
  std::vector<RGBA> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::string message;
  if (!video.DirectGrab || !video.DirectGrab(0, 0, width, height, pixels.data())) {
    message = "the video driver could not read the screen";
  } else if (WritePng(path, width, height, pixels.data(), message)) {
    return;
  }
  host::PrintfForTerminal(stderr, "Could not save frame %lu as %s: %s\n", frame, path.c_str(), message.c_str());
}

}  // namespace

void FrameCaptures::CaptureFrameAt(unsigned long frame, const std::string& path) {
  captures_.push_back({frame, path, false});
}

void FrameCaptures::OnFrameComplete(const VideoDriver& video, int width, int height) {
  // Counted before the comparison, so the first flip is frame 1; a request for 0 or for a frame
  // already shown finds no match.
  ++frames_shown_;
  for (Capture& capture : captures_) {
    if (capture.frame != frames_shown_) continue;
    SaveScreen(video, width, height, capture.frame, capture.path);
    // Set even when the save failed: it records that the frame was shown.
    capture.done = true;
  }
}

std::vector<unsigned long> FrameCaptures::FramesNotCaptured() const {
  std::vector<unsigned long> frames;
  for (const Capture& capture : captures_)
    if (!capture.done) frames.push_back(capture.frame);
  return frames;
}

}  // namespace talvon
