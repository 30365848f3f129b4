/*
 * Reads a whole picture file and picks the parser by its first bytes: P7 goes to LoadPam, P6 and
 * P3 to LoadPpm. Both finish their checks before they call Assign, so on a false return the
 * caller's image is unchanged.
 */
#include "support/NetpbmImage.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "platform/host/GameFiles.h"

namespace talvon::test {
namespace {

// The limit of 16384 a side also bounds the buffers allocated from header numbers, at 2^30 bytes
// for RGBA.
bool ValidSize(int width, int height) { return width > 0 && height > 0 && width <= 1 << 14 && height <= 1 << 14; }

bool LoadPam(const std::string& text, Image32& image) {
  const char* kEnd = "ENDHDR\n";
  const size_t end = text.find(kEnd);
  if (end == std::string::npos) return false;
  std::istringstream header(text.substr(3, end - 3));
  int width = 0, height = 0, depth = 0, maxval = 0;
  std::string key, tuple;
  // Keys may come in any order and unknown words are skipped; a missing key leaves its zero or
  // empty value, which the check below refuses.
  while (header >> key) {
    if (key == "WIDTH")
      header >> width;
    else if (key == "HEIGHT")
      header >> height;
    else if (key == "DEPTH")
      header >> depth;
    else if (key == "MAXVAL")
      header >> maxval;
    else if (key == "TUPLTYPE")
      header >> tuple;
  }
  const size_t start = end + std::strlen(kEnd);
  // The data must be exactly as long as the size says, 16 bytes for 2 x 2, so that the memcpy
  // fills the pixels and no more.
  if (!ValidSize(width, height) || depth != 4 || maxval != 255 || tuple != "RGB_ALPHA" ||
      text.size() - start != size_t(width) * height * 4) {
    return false;
  }
  std::vector<RGBA> pixels(size_t(width) * height);
  std::memcpy(pixels.data(), text.data() + start, text.size() - start);
  image.Assign(width, height, std::move(pixels));
  return true;
}

bool LoadPpm(const std::string& text, Image32& image) {
  std::istringstream in(text);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || !ValidSize(width, height) || maxval != 255) return false;
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  if (magic == "P6") {
    in.get();  // the one white-space character after the header
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return false;
  } else {
    // Plain samples are decimal numbers between white space; one outside 0 to 255 is refused
    // before the cast could wrap it.
    for (uint8_t& v : rgb) {
      int sample = 0;
      if (!(in >> sample) || sample < 0 || sample > 255) return false;
      v = static_cast<uint8_t>(sample);
    }
  }
  std::vector<RGBA> pixels(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = RGBA{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255};
  image.Assign(width, height, std::move(pixels));
  return true;
}

}  // namespace

bool LoadNetpbm(const std::string& path, Image32& image) {
  std::vector<uint8_t> bytes;
  if (!host::GameFiles().ReadWholeFile(path, bytes)) return false;
  const std::string text(bytes.begin(), bytes.end());
  if (text.compare(0, 3, "P7\n") == 0) return LoadPam(text, image);
  if (text.compare(0, 2, "P6") == 0 || text.compare(0, 2, "P3") == 0) return LoadPpm(text, image);
  return false;
}

}  // namespace talvon::test
