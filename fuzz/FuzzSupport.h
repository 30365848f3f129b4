// Helpers of the resource fuzz targets: their loaders take a path, and make
// driver images.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/VideoDriver.h"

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

// A stand-in driver image that knows only its size.
struct FakeImage {
  int width, height;
};

// Fills talvon::Video's image entry points with ones that make FakeImages.
inline void UseFakeImages() {
  Video.CreateImage = [](int width, int height, const RGBA*) {
    return reinterpret_cast<ImageHandle>(new FakeImage{width, height});
  };
  Video.DestroyImage = [](ImageHandle image) {
    delete reinterpret_cast<FakeImage*>(image);
    return true;
  };
  Video.GetImageWidth = [](ImageHandle image) { return reinterpret_cast<FakeImage*>(image)->width; };
  Video.GetImageHeight = [](ImageHandle image) { return reinterpret_cast<FakeImage*>(image)->height; };
}

}  // namespace talvon::fuzz
