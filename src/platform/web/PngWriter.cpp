// PNG files written in the browser, without libpng: the worker's encoder
// (npm's fast-png, web/worker/png.js) makes the file's bytes, which go to the
// file whole or not at all, as natively.
#include "platform/PngWriter.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace talvon {
namespace {

// The encoder keeps its file until it is taken: its size first, then its
// bytes.
// clang-format off
EM_JS(int, talvon_encode_png, (int width, int height, const RGBA* pixels), {
  return Module.talvon.png.encode(width, height, HEAPU8.subarray(pixels, pixels + width * height * 4));
});
EM_JS(void, talvon_take_encoded_png, (uint8_t* out), { Module.talvon.png.takeEncoded(HEAPU8, out); });
// clang-format on

}  // namespace

bool WritePng(const std::string& path, int width, int height, const RGBA* pixels, std::string& message,
              host::ExistingFile existing) {
  if (width <= 0 || height <= 0 || !pixels) {
    message = "no picture to write";
    return false;
  }
  const int size = talvon_encode_png(width, height, pixels);
  if (size <= 0) {
    message = path + ": the PNG encoder failed";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  talvon_take_encoded_png(bytes.data());
  const int error = host::WriteFileWhole(
      path, [&](std::FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); },
      existing);
  if (error == 0) return true;
  message = path + ": " + std::strerror(error);
  errno = error;
  return false;
}

}  // namespace talvon
