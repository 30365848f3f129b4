// Feeds arbitrary bytes to the BMP reader; a decoded image must be sane.
#include <cstdint>
#include <cstdlib>

#include "resources/ImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::Image32 image;
  if (talvon::ReadBmp(data, size, image)) {
    const long long pixels = static_cast<long long>(image.GetWidth()) * image.GetHeight();
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || pixels > talvon::kMaxImagePixels) std::abort();
    // Read the last pixel: the buffer must really hold width x height of them.
    volatile uint8_t last = image.GetPixels()[pixels - 1].alpha;
    (void)last;
  }
  return 0;
}
