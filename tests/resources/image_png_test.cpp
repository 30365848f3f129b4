#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/ByteReader.h"
#include "resources/Image32.h"
#include "resources/ImageReaders.h"
#include "support/PeakMemory.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// A reference decoder: libpng's own transforms, not the reader's table.
// The tRNS chunk is made unknown (so it is dropped before libpng can turn
// it into alpha), and so are the other ancillary chunks; palettes are expanded by libpng, greys widened by libpng,
// a filler byte added where there is no alpha channel, and 16-bit samples
// are read whole and reduced here by keeping their high byte.

struct Reference {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<RGBA> pixels;
};

struct Source {
  const std::vector<uint8_t>* bytes;
  size_t position;
};

void ReadSource(png_structp png, png_bytep out, size_t count) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (count > s->bytes->size() - s->position) png_error(png, "eof");
  std::memcpy(out, s->bytes->data() + s->position, count);
  s->position += count;
}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

bool AcceptedByTable(int color_type, int depth) {
  if (color_type == PNG_COLOR_TYPE_PALETTE) return depth == 1 || depth == 4 || depth == 8;
  return depth >= 8;
}

// libpng leaves these two by longjmp, so they hold no object with a destructor.
bool ReadReferenceLayout(png_structp png, png_infop info, Reference& ref, int& depth, size_t& row_bytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  static const png_byte kTrns[] = {'t', 'R', 'N', 'S', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);  // as fast as the reader on huge chunks
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTrns, 1);
  png_set_user_limits(png, 1 << 16, 1 << 16);
  png_read_info(png, info);
  const int color_type = png_get_color_type(png, info);
  depth = png_get_bit_depth(png, info);
  if (!AcceptedByTable(color_type, depth)) return false;
  ref.width = static_cast<int>(png_get_image_width(png, info));
  ref.height = static_cast<int>(png_get_image_height(png, info));
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_palette_to_rgb(png);
    depth = 8;
  }
  if (!(color_type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(color_type & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row_bytes = png_get_rowbytes(png, info);
  return row_bytes == size_t(ref.width) * 4 * (depth / 8);
}

bool ReadReferenceRows(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

Reference DecodeWithLibpng(const std::vector<uint8_t>& bytes) {
  Reference ref;
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8)) return ref;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  Source source{&bytes, 0};
  png_set_read_fn(png, &source, ReadSource);
  int depth = 8;
  size_t row_bytes = 0;
  std::vector<uint8_t> samples;
  ref.ok = ReadReferenceLayout(png, info, ref, depth, row_bytes);
  if (ref.ok) {
    samples.resize(row_bytes * ref.height);
    std::vector<png_bytep> rows(ref.height);
    for (int y = 0; y < ref.height; ++y) rows[y] = samples.data() + y * row_bytes;
    ref.ok = ReadReferenceRows(png, info, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ref.ok) return ref;
  const size_t step = depth / 8;  // the high byte of each sample comes first
  ref.pixels.resize(size_t(ref.width) * ref.height);
  for (size_t i = 0; i < ref.pixels.size(); ++i) {
    const uint8_t* p = samples.data() + i * 4 * step;
    ref.pixels[i] = RGBA{p[0], p[step], p[2 * step], p[3 * step]};
  }
  return ref;
}

std::vector<std::string> CorpusPngs() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(TALVON_TEST_DATA) + "/pngsuite")) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PngReader, CorpusMatchesLibpngReference) {
  const std::vector<std::string> files = CorpusPngs();
  ASSERT_GT(files.size(), 300u);
  int decoded = 0, refused = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    const Reference ref = DecodeWithLibpng(bytes);
    Image32 image;
    const bool ok = image.Load(path);
    ASSERT_EQ(ok, ref.ok);
    if (!ok) {
      ++refused;
      continue;
    }
    ++decoded;
    ASSERT_EQ(image.GetWidth(), ref.width);
    ASSERT_EQ(image.GetHeight(), ref.height);
    ASSERT_TRUE(std::equal(ref.pixels.begin(), ref.pixels.end(), image.GetPixels()));
  }
  // The suites hold plenty of both: accepted kinds, and rejected or broken files.
  EXPECT_GT(decoded, 200);
  EXPECT_GT(refused, 60);
}

TEST(PngReader, RefusesRejectedKindsAndCorruptFiles) {
  const std::string full = std::string(TALVON_TEST_DATA) + "/pngsuite/full/";
  for (const char* name : {"basn0g01", "basn0g02", "basn0g04", "basi0g04", "basn3p02", "basi3p02",
                           "xc1n0g08", "xcrn0g04", "xd0n2c08", "xdtn0g01", "xhdn0g08", "xs1n0g01",
                           "xlfn0g04", "xc9n2c08"}) {
    Image32 image;
    EXPECT_FALSE(image.Load(full + name + ".png")) << name;
  }
}

// ---------------------------------------------------------------------------
// Hand-made files: a tiny PNG writer with stored (uncompressed) deflate.

uint32_t Crc(const uint8_t* p, size_t n, uint32_t crc = 0xffffffffu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return crc;
}

void PutBE(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE(out, Crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// `rows` is the filtered image data: each row a filter byte (0) and its samples.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, int depth, int color_type,
                             const std::vector<uint8_t>& rows, const std::vector<uint8_t>& plte = {},
                             const std::vector<uint8_t>& trns = {}) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE(ihdr, width);
  PutBE(ihdr, height);
  ihdr.insert(ihdr.end(), {uint8_t(depth), uint8_t(color_type), 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  if (!plte.empty()) Chunk(out, "PLTE", plte);
  if (!trns.empty()) Chunk(out, "tRNS", trns);
  std::vector<uint8_t> z{0x78, 0x01, 0x01, uint8_t(rows.size()), uint8_t(rows.size() >> 8),
                         uint8_t(~rows.size()), uint8_t(~rows.size() >> 8)};
  z.insert(z.end(), rows.begin(), rows.end());
  uint32_t a = 1, b = 0;
  for (uint8_t c : rows) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBE(z, b << 16 | a);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

TEST(PngReader, ConvertsEachAcceptedKindByTheTable) {
  struct Case {
    const char* name;
    int depth, color_type;
    std::vector<uint8_t> rows;  // one row of two pixels
    std::vector<RGBA> expected;
  };
  const std::vector<uint8_t> plte{10, 20, 30, 40, 50, 60};
  const Case cases[] = {
      {"rgba8", 8, PNG_COLOR_TYPE_RGB_ALPHA, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      {"rgb8", 8, PNG_COLOR_TYPE_RGB, {0, 1, 2, 3, 4, 5, 6}, {{1, 2, 3, 255}, {4, 5, 6, 255}}},
      {"grey_alpha8", 8, PNG_COLOR_TYPE_GRAY_ALPHA, {0, 9, 100, 7, 0}, {{9, 9, 9, 100}, {7, 7, 7, 0}}},
      {"grey8", 8, PNG_COLOR_TYPE_GRAY, {0, 9, 200}, {{9, 9, 9, 255}, {200, 200, 200, 255}}},
      {"rgba16_high_bytes", 16, PNG_COLOR_TYPE_RGB_ALPHA,
       {0, 1, 0xff, 2, 0xff, 3, 0xff, 4, 0xff, 0xfe, 0, 0xfd, 0, 0xfc, 0, 0xfb, 0},
       {{1, 2, 3, 4}, {0xfe, 0xfd, 0xfc, 0xfb}}},
      {"grey16", 16, PNG_COLOR_TYPE_GRAY, {0, 0x80, 0xff, 0x7f, 0x00}, {{0x80, 0x80, 0x80, 255}, {0x7f, 0x7f, 0x7f, 255}}},
      {"palette8", 8, PNG_COLOR_TYPE_PALETTE, {0, 1, 0}, {{40, 50, 60, 255}, {10, 20, 30, 255}}},
      {"palette4_high_half_first", 4, PNG_COLOR_TYPE_PALETTE, {0, 0x10}, {{40, 50, 60, 255}, {10, 20, 30, 255}}},
      {"palette1_high_bit_first", 1, PNG_COLOR_TYPE_PALETTE, {0, 0x40}, {{10, 20, 30, 255}, {40, 50, 60, 255}}},
      // Index 5 lies past the two-entry palette: opaque black, never stray memory.
      {"palette_index_past_end", 8, PNG_COLOR_TYPE_PALETTE, {0, 5, 1}, {{0, 0, 0, 255}, {40, 50, 60, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> png =
        MakePng(2, 1, c.depth, c.color_type, c.rows, c.color_type == PNG_COLOR_TYPE_PALETTE ? plte : std::vector<uint8_t>{});
    Image32 image;
    ASSERT_TRUE(ReadPng(png.data(), png.size(), image));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetPixel(0, 0), c.expected[0]);
    EXPECT_EQ(image.GetPixel(1, 0), c.expected[1]);
  }
}

TEST(PngReader, TransparencyChunksAreNotApplied) {
  const std::vector<uint8_t> plte{10, 20, 30, 40, 50, 60};
  const std::vector<uint8_t> palette = MakePng(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 0, 1}, plte, {0, 128});
  const std::vector<uint8_t> grey = MakePng(1, 1, 8, PNG_COLOR_TYPE_GRAY, {0, 7}, {}, {0, 7});
  Image32 image;
  ASSERT_TRUE(ReadPng(palette.data(), palette.size(), image));
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{10, 20, 30, 255}));
  EXPECT_EQ(image.GetPixel(1, 0), (RGBA{40, 50, 60, 255}));
  ASSERT_TRUE(ReadPng(grey.data(), grey.size(), image));
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{7, 7, 7, 255}));
}

TEST(PngReader, HugeDimensionsFailBeforeAllocating) {
  // 60000 x 60000 RGBA would need 14 GB; the header alone must be refused.
  const std::vector<uint8_t> huge = MakePng(60000, 60000, 8, PNG_COLOR_TYPE_RGB_ALPHA, {0, 1, 2, 3, 4});
  const std::vector<uint8_t> wide = MakePng(1u << 27, 1, 8, PNG_COLOR_TYPE_GRAY, {0, 1});
  Image32 image(3, 3);
  EXPECT_FALSE(ReadPng(huge.data(), huge.size(), image));
  EXPECT_FALSE(ReadPng(wide.data(), wide.size(), image));
  EXPECT_EQ(image.GetWidth(), 3);
}

// A greyscale image of zeros written by libpng at its strongest compression:
// about as small as any real file of that size can be.
std::vector<uint8_t> MostCompressedPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  const std::vector<uint8_t> row(width, 0);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
          static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p))->insert(
              static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p))->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngReader, ClaimsTheDataCannotHoldFailBeforeAllocating) {
  // 8192 x 8192 RGB from a 100-byte stream: the image and its samples would
  // take 448 MB, though deflate can't expand 100 bytes past 103,200.
  const std::vector<uint8_t> claim = MakePng(8192, 8192, 8, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(100, 0));
  Image32 image(1, 1);
  const long growth = test::PeakGrowthKilobytes([&] { ReadPng(claim.data(), claim.size(), image); });
  EXPECT_GE(growth, 0);
  EXPECT_LT(growth, 64 * 1024);
  EXPECT_FALSE(ReadPng(claim.data(), claim.size(), image));
  EXPECT_EQ(image.GetWidth(), 1);
  // The most compressed real file of a large image still loads.
  const std::vector<uint8_t> dense = MostCompressedPng(2048, 2048);
  ASSERT_FALSE(dense.empty());
  ASSERT_LT(dense.size(), 2048u * 2048 / 1000);
  ASSERT_TRUE(ReadPng(dense.data(), dense.size(), image));
  EXPECT_EQ(image.GetWidth(), 2048);
  EXPECT_EQ(image.GetPixel(2047, 2047), kOpaqueBlack);
}

TEST(PngReader, TruncatedFilesFailAndLeaveTheImage) {
  const std::vector<uint8_t> png = MakePng(2, 2, 8, PNG_COLOR_TYPE_RGB, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12});
  Image32 whole;
  ASSERT_TRUE(ReadPng(png.data(), png.size(), whole));
  Image32 image(1, 1);
  image.SetPixel(0, 0, RGBA{1, 2, 3, 4});
  for (size_t size = 0; size < png.size(); ++size) {
    EXPECT_FALSE(ReadPng(png.data(), size, image)) << size;
  }
  EXPECT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{1, 2, 3, 4}));
}

}  // namespace
}  // namespace talvon
