/*
 * Loads a frame's picture and copies its pixels into a vector, so that the frame does not depend
 * on the local image.
 */
#include "support/DriverFrame.h"

#include "support/NetpbmImage.h"

namespace talvon::test {

DriverFrame ReadDriverFrame(const std::string& path) {
  Image32 image;
  if (!LoadNetpbm(path, image)) return DriverFrame{};
  const RGBA* pixels = image.GetPixels();
  return DriverFrame{image.GetWidth(), image.GetHeight(),
                     std::vector<RGBA>(pixels, pixels + static_cast<size_t>(image.GetWidth()) * image.GetHeight())};
}

}  // namespace talvon::test
