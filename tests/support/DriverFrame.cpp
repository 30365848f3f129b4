#include "support/DriverFrame.h"

#include <fstream>

namespace talvon::test {

DriverFrame ReadDriverFrame(const std::string& path) {
  DriverFrame frame;
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int depth = 0;
  file >> magic >> frame.width >> frame.height >> depth;
  file.get();
  for (int i = 0; i < frame.width * frame.height && file; ++i) {
    unsigned char rgb[3];
    file.read(reinterpret_cast<char*>(rgb), 3);
    frame.pixels.push_back(RGBA{rgb[0], rgb[1], rgb[2], 255});
  }
  if (magic != "P6" || frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) frame = DriverFrame{};
  return frame;
}

}  // namespace talvon::test
