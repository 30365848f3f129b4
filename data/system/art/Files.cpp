/*
 * Encodes finished art as PNG pictures, window styles and WAV sounds. PNG goes through libpng
 * straight to a C file, while the other two formats are assembled in memory, with their numbers
 * put in byte by byte, and written out in one go. Colours and samples stay floating-point until
 * they are encoded here.
 */
#include "Files.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

namespace art {
namespace {

// Lowest byte first, whatever the machine's own order: 0x1234 in 2 bytes goes out as 34 12. Bits
// above the given count are dropped.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

bool WritePng(const std::string& path, const Canvas& canvas) {
  // The pointer closes the file on every return below, including those after a libpng error.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const std::vector<uint8_t> bytes = canvas.Bytes();
  std::vector<png_bytep> rows(canvas.Height());
  for (int y = 0; y < canvas.Height(); ++y)
    rows[y] = const_cast<png_bytep>(bytes.data() + static_cast<size_t>(y) * canvas.Width() * 4);
  // libpng reports errors by jumping back to this point with a nonzero value. The pixel and row
  // vectors are built before it, so a jump does not skip their construction and the return frees
  // them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, canvas.Width(), canvas.Height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteWindowStyle(const std::string& path, const std::array<Canvas, 9>& parts) {
  std::vector<uint8_t> out{'.', 'r', 'w', 's'};
  PutLE(out, 2, 2);
  // The signature and version take 6 bytes; zeros fill the header to 64, where the first part's
  // width begins.
  out.resize(64, 0);  // edge size and reserved bytes, unused by version 2
  for (const Canvas& part : parts) {
    PutLE(out, static_cast<uint32_t>(part.Width()), 2);
    PutLE(out, static_cast<uint32_t>(part.Height()), 2);
    const std::vector<uint8_t> pixels = part.Bytes();
    out.insert(out.end(), pixels.begin(), pixels.end());
  }
  return WriteBytes(path, out);
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. With 100 samples it is 236, in a file of 244 bytes.
  PutLE(out, 36 + data_bytes, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  PutLE(out, 16, 4);  // format chunk size
  PutLE(out, 1, 2);   // PCM
  PutLE(out, 1, 2);   // mono
  PutLE(out, static_cast<uint32_t>(rate), 4);
  PutLE(out, static_cast<uint32_t>(rate) * 2, 4);  // bytes per second
  PutLE(out, 2, 2);                                // bytes per frame
  PutLE(out, 16, 2);                               // bits per sample
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  PutLE(out, data_bytes, 4);
  for (float s : samples) {
    // Clamping keeps loud samples from wrapping round in 16 bits. Scaling by 32767 makes the range
    // symmetric, so -1 becomes -32767, stored as 01 80.
    const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767);
    PutLE(out, static_cast<uint32_t>(static_cast<int16_t>(value)) & 0xFFFF, 2);
  }
  return WriteBytes(path, out);
}

}  // namespace art
