// Helpers of the resource fuzz targets: their loaders take a path and make
// driver images, and what every target asserts stops the run with abort().
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/VideoDriver.h"
#include "resources/Image32.h"
#include "resources/ImageReaders.h"

namespace talvon::fuzz {

// Writes the input to a file of this process, in memory where the system
// has it (a reader that saves, as settings do, syncs each file); empty if it can't.
inline std::string WriteInput(const char* extension, const uint8_t* data, size_t size) {
  const char* const dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path = std::string(dir) + "/talvon-fuzz-" + std::to_string(getpid()) + extension;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "";
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written ? path : "";
}

// A reader's promise that does not hold is a finding.
inline void Require(bool promise) {
  if (!promise) std::abort();
}

// What every image reader promises (ImageReaders.h): a decoded image is of a
// size readers may allocate and holds all its pixels; a failure leaves the
// image as it was.
inline void CheckImageReader(bool (*read)(const uint8_t*, size_t, Image32&), const uint8_t* data, size_t size) {
  const RGBA kept{1, 2, 3, 4};
  Image32 image(1, 1);
  image.SetPixel(0, 0, kept);
  if (!read(data, size, image)) {
    Require(image.GetWidth() == 1 && image.GetHeight() == 1 && image.GetPixel(0, 0) == kept);
    return;
  }
  Require(IsAcceptedImageSize(image.GetWidth(), image.GetHeight()));
  // The last pixel: the buffer must really hold width x height of them.
  volatile uint8_t last = image.GetPixel(image.GetWidth() - 1, image.GetHeight() - 1).alpha;
  (void)last;
}

// A stand-in driver image that knows only its size.
struct FakeImage {
  int width, height;
};

// A driver table whose image entry points make FakeImages.
inline VideoDriver FakeImages() {
  VideoDriver video;
  video.CreateImage = [](int width, int height, const RGBA*) {
    return reinterpret_cast<ImageHandle>(new FakeImage{width, height});
  };
  video.DestroyImage = [](ImageHandle image) {
    delete reinterpret_cast<FakeImage*>(image);
    return true;
  };
  video.GetImageWidth = [](ImageHandle image) { return reinterpret_cast<FakeImage*>(image)->width; };
  video.GetImageHeight = [](ImageHandle image) { return reinterpret_cast<FakeImage*>(image)->height; };
  return video;
}

}  // namespace talvon::fuzz
