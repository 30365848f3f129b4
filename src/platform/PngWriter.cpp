#include "platform/PngWriter.h"

#include <sys/stat.h>
#include <unistd.h>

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
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + static_cast<size_t>(y) * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The finished temporary file put at path: renamed over what is there, or
// linked there only if nothing is.
bool PutInPlace(const std::string& temporary, const std::string& path, ExistingFile existing) {
  if (existing == ExistingFile::kReplace) return std::rename(temporary.c_str(), path.c_str()) == 0;
  if (link(temporary.c_str(), path.c_str()) != 0) return false;
  unlink(temporary.c_str());
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const RGBA* pixels, std::string& message,
              ExistingFile existing) {
  if (width <= 0 || height <= 0 || !pixels) {
    message = "no picture to write";
    return false;
  }
  // A temporary file of this writer's own: two writers of one name (two
  // screenshots in one second) never take each other's.
  std::string temporary = path + ".part-XXXXXX";
  const int fd = mkstemp(temporary.data());
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    message = temporary + ": " + std::strerror(errno);
    if (fd >= 0) {
      close(fd);
      std::remove(temporary.c_str());
    }
    return false;
  }
  const mode_t mask = umask(0);  // mkstemp makes it the owner's alone; a picture is anyone's to read
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const bool encoded = Encode(file, width, height, pixels);
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed || !PutInPlace(temporary, path, existing)) {
    const int error = errno;
    message = path + ": " + (encoded ? std::strerror(error) : "the PNG encoder failed");
    std::remove(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace talvon
