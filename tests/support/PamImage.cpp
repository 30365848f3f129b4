/*
 * Loads one PAM picture by splitting the file at the end of its header, reading the header as key
 * and value words, and copying the rest as pixels. Nothing reaches the image until the checks have
 * passed, so a failed load leaves it unchanged.
 */
#include "support/PamImage.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "resources/ByteReader.h"

namespace talvon::test {

bool LoadPam(const std::string& path, Image32& image) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  const char* kEnd = "ENDHDR\n";
  const std::string text(bytes.begin(), bytes.end());
  const size_t end = text.find(kEnd);
  if (text.compare(0, 3, "P7\n") != 0 || end == std::string::npos) return false;
  // Safe to subtract only after the "P7\n" test above, which puts end at 3 or later.
  std::istringstream header(text.substr(3, end - 3));
  int width = 0, height = 0, depth = 0, maxval = 0;
  std::string key, tuple;
  while (header >> key) {
    if (key == "WIDTH") header >> width;
    else if (key == "HEIGHT") header >> height;
    else if (key == "DEPTH") header >> depth;
    else if (key == "MAXVAL") header >> maxval;
    else if (key == "TUPLTYPE") header >> tuple;
  }
  const size_t start = end + std::strlen(kEnd);
  // Widening width first keeps the product out of int arithmetic. A missing key leaves its zero or
  // empty default, which is refused here.
  if (width <= 0 || height <= 0 || depth != 4 || maxval != 255 || tuple != "RGB_ALPHA" ||
      bytes.size() - start != size_t(width) * height * 4) {
    return false;
  }
  std::vector<RGBA> pixels(size_t(width) * height);
  // A raw copy, so RGBA must be four bytes in the file's order: red, green, blue, alpha.
  std::memcpy(pixels.data(), bytes.data() + start, bytes.size() - start);
  image.Assign(width, height, std::move(pixels));
  return true;
}

}  // namespace talvon::test
