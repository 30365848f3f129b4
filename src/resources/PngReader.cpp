// PNG files, read with libpng's low-level interface from memory. libpng
// reports errors by longjmp, so the two steps that call into it live in small
// functions whose locals all have trivial destructors; everything owned (the
// libpng records, the pixel buffers) is held by the caller.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <iterator>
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
  int color_type;
  int channels;  // bytes per pixel after the transforms: every sample is one byte
  int stored_bits;  // bits per pixel in the file
  RGBA palette[256];
};

// The kinds the runtime accepts; 16-bit samples count as 8-bit ones.
bool IsAcceptedKind(int color_type, int bit_depth) {
  switch (color_type) {
    case PNG_COLOR_TYPE_PALETTE: return bit_depth == 8 || bit_depth == 4 || bit_depth == 1;
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA: return bit_depth == 8 || bit_depth == 16;
    default: return false;
  }
}

// Reads the header chunks and sets up the transforms: 16-bit samples reduced
// to 8, packed palette indices spread to one byte each, interlacing undone.
bool ReadLayout(png_structp png, png_infop info, PngLayout& layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_sig_bytes(png, kSignatureSize);
  png_set_user_limits(png, kMaxImagePixels, kMaxImagePixels);
  // No ancillary chunk is used, so all are skipped unread: libpng would
  // otherwise allocate (and clear) whatever size a text or profile chunk claims.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  int bit_depth = 0;
  png_get_IHDR(png, info, &layout.width, &layout.height, &bit_depth, &layout.color_type, nullptr, nullptr,
               nullptr);
  if (!IsAcceptedKind(layout.color_type, bit_depth) || !IsAcceptedImageSize(layout.width, layout.height)) {
    return false;
  }
  layout.stored_bits = bit_depth * png_get_channels(png, info);
  png_set_strip_16(png);
  png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout.channels = png_get_channels(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(layout.width) * layout.channels) return false;

  // Indices past the file's palette read as opaque black.
  std::fill(std::begin(layout.palette), std::end(layout.palette), kOpaqueBlack);
  png_colorp palette = nullptr;
  int palette_size = 0;
  if (layout.color_type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &palette_size)) {
    for (int i = 0; i < palette_size && i < 256; ++i) {
      layout.palette[i] = RGBA{palette[i].red, palette[i].green, palette[i].blue, 255};
    }
  }
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// One byte per sample in, RGBA out, by the colour type.
void ConvertSamples(const PngLayout& layout, const uint8_t* in, RGBA* out, size_t count) {
  switch (layout.color_type) {
    case PNG_COLOR_TYPE_PALETTE:
      for (size_t i = 0; i < count; ++i) out[i] = layout.palette[in[i]];
      break;
    case PNG_COLOR_TYPE_GRAY:
      for (size_t i = 0; i < count; ++i) out[i] = RGBA{in[i], in[i], in[i], 255};
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      for (size_t i = 0; i < count; ++i) out[i] = RGBA{in[2 * i], in[2 * i], in[2 * i], in[2 * i + 1]};
      break;
    case PNG_COLOR_TYPE_RGB:
      for (size_t i = 0; i < count; ++i) out[i] = RGBA{in[3 * i], in[3 * i + 1], in[3 * i + 2], 255};
      break;
  }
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

  const size_t pixel_count = static_cast<size_t>(layout.width) * layout.height;
  std::vector<RGBA> pixels(pixel_count);
  // RGBA rows are decoded straight into the image; other kinds go through a
  // sample buffer and are converted afterwards.
  const bool direct = layout.color_type == PNG_COLOR_TYPE_RGB_ALPHA;
  std::vector<uint8_t> samples(direct ? 0 : pixel_count * layout.channels);
  uint8_t* base = direct ? reinterpret_cast<uint8_t*>(pixels.data()) : samples.data();
  const size_t row_bytes = static_cast<size_t>(layout.width) * layout.channels;
  std::vector<png_bytep> rows(layout.height);
  for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = base + y * row_bytes;

  if (!ReadRows(records.png(), records.info(), rows.data())) return false;
  if (!direct) ConvertSamples(layout, samples.data(), pixels.data(), pixel_count);
  image.Assign(static_cast<int>(layout.width), static_cast<int>(layout.height), std::move(pixels));
  return true;
}

}  // namespace talvon
