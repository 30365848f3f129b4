/*
 * Encodes RGBA pixels with libpng inside a callback given to host::WriteFileWhole, which supplies
 * the open file and returns an error number. A flag captured by the callback separates encoder
 * failures from file errors when the message is built.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace talvon {
namespace {

// libpng reports errors by longjmp: nothing with a destructor lives in here.
bool Encode(std::FILE* file, int width, int height, const RGBA* pixels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Errors in the libpng calls below land here, so both structs must exist by now; neither pointer
  // changes afterwards, so both still hold their values after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed without padding: at width 3, row 2 starts at pixel 6. The size_t cast keeps
  // the product from overflowing int.
  for (int y = 0; y < height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + static_cast<size_t>(y) * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const RGBA* pixels, std::string& message,
              host::ExistingFile existing) {
  if (width <= 0 || height <= 0 || !pixels) {
    message = "no picture to write";
    return false;
  }
  // Starts true so that a failure before the callback runs is reported through strerror.
  bool encoded = true;
  const int error = host::WriteFileWhole(
      path, [&](std::FILE* file) { return encoded = Encode(file, width, height, pixels); }, existing);
  if (error == 0) return true;
  message = path + ": " + (encoded ? std::strerror(error) : "the PNG encoder failed");
  // Set last, since building the message may change errno.
  errno = error;
  return false;
}

}  // namespace talvon
