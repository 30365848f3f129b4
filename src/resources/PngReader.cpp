// PNG files, read with libpng's low-level interface from memory. libpng
// reports errors by longjmp, so the two steps that call into it live in small
// functions whose locals all have trivial destructors; everything owned (the
// libpng records, the pixel buffers) is held by the caller.
#include <png.h>

#include <cstring>
#include <vector>

#include "resources/ImageReaders.h"

namespace talvon {
namespace {

constexpr size_t kSignatureSize = 8;
// Deflate packs at most 1032 bytes into one (a 258-byte match in two bits).
constexpr uint64_t kMaxDeflateRatio = 1032;

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->position) png_error(png, "truncated file");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

class PngReadRecords {
 public:
  PngReadRecords() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReadRecords() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReadRecords(const PngReadRecords&) = delete;
  PngReadRecords& operator=(const PngReadRecords&) = delete;

  bool IsValid() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct PngLayout {
  png_uint_32 width;
  png_uint_32 height;
  int stored_bits;  // bits per pixel in the file
};

// Reads the header chunks and has libpng turn every kind into 8-bit RGBA
// rows: palettes and greys below 8 bits expanded, tRNS made alpha, 16-bit
// samples cut to their high byte, grey copied to red, green and blue,
// opaque alpha added where there is none, interlacing undone. Palette
// indices past the palette read as black.
bool ReadLayout(png_structp png, png_infop info, PngLayout& layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_sig_bytes(png, kSignatureSize);
  png_set_user_limits(png, kMaxImagePixels, kMaxImagePixels);
  // No ancillary chunk but tRNS is used, so the others are skipped unread:
  // libpng would otherwise allocate (and clear) whatever size a text or
  // profile chunk claims.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  int bit_depth = 0, color_type = 0;
  png_get_IHDR(png, info, &layout.width, &layout.height, &bit_depth, &color_type, nullptr, nullptr, nullptr);
  if (!IsAcceptedImageSize(layout.width, layout.height)) return false;
  layout.stored_bits = bit_depth * png_get_channels(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == static_cast<size_t>(layout.width) * sizeof(RGBA);
}

bool ReadRows(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

bool ReadPng(const uint8_t* data, size_t size, Image32& image) {
  if (size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0) return false;
  PngReadRecords records;
  if (!records.IsValid()) return false;
  MemorySource source{data, size, kSignatureSize};
  png_set_read_fn(records.png(), &source, ReadFromMemory);

  PngLayout layout;
  if (!ReadLayout(records.png(), records.info(), layout)) return false;
  // A few bytes of header can claim 64 megapixels: refuse an image that the
  // compressed data left in the file could not hold before allocating it.
  const uint64_t least_bytes = uint64_t{layout.width} * layout.height * layout.stored_bits / 8;
  if (least_bytes > (size - source.position) * kMaxDeflateRatio) return false;

  std::vector<RGBA> pixels(static_cast<size_t>(layout.width) * layout.height);
  std::vector<png_bytep> rows(layout.height);
  for (png_uint_32 y = 0; y < layout.height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * layout.width);
  }
  if (!ReadRows(records.png(), records.info(), rows.data())) return false;
  image.Assign(static_cast<int>(layout.width), static_cast<int>(layout.height), std::move(pixels));
  return true;
}

}  // namespace talvon
