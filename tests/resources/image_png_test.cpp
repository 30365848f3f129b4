/*
 * Checks PNG reading and writing against pixels worked out apart from the reader. For corpus
 * files, DecodeWithLibpng takes the raw samples from libpng in two steps, layout then rows, and
 * ReferencePixel turns them into RGBA; the loaded Image32 must agree on success, size and pixels.
 * For small cases MakePng builds a file in memory out of Chunk, PutBE and Crc, so a test can claim
 * dimensions that its data does not back. Errors in libpng leave through Fail by longjmp, so
 * setjmp has to be armed in a live frame before the calls that may fail, and callers see a false
 * result or an empty vector.
 */
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "platform/host/ByteReader.h"
#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "resources/ImageReaders.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// A reference decoder of its own: libpng only inflates, unfilters and
// deinterlaces, giving the stored samples at their own depth; the samples
// are unpacked, widened, looked up and made transparent here by the rules
// of the format, so none of libpng's transforms that the reader uses is
// trusted.

struct Reference {
  // While this is false pixels stays empty, but width and height may already be filled in from the
  // header of a file that failed later.
  bool ok = false;
  int width = 0, height = 0;
  std::vector<RGBA> pixels;
};

// A read cursor over bytes it does not own; the vector must outlive the libpng read struct.
// position never passes the vector's size, because ReadSource checks before it advances.
struct Source {
  const std::vector<uint8_t>* bytes;
  size_t position;
};

// libpng expects exactly count bytes or no return at all, so a short file ends in png_error, which
// jumps out through Fail before the copy.
void ReadSource(png_structp png, png_bytep out, size_t count) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  // Written as a subtraction so that a huge count cannot wrap: with 10 bytes and position 8, a
  // count of 3 fails against 2.
  if (count > s->bytes->size() - s->position) png_error(png, "eof");
  std::memcpy(out, s->bytes->data() + s->position, count);
  s->position += count;
}
// An error handler may not return to libpng. The jump lands at the setjmp armed last, whose
// function must still be running.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped and decoding goes on, so a file counts as refused only for a real error.
void Quiet(png_structp, png_const_charp) {}

// What the header chunks say, and the raw rows' size.
struct StoredLayout {
  // Filled by ReadStoredLayout and still used after the libpng structs are destroyed, so it holds
  // copies and no pointers into them.
  int color_type = 0, depth = 0, channels = 0;
  size_t row_bytes = 0;
  std::vector<RGBA> palette;  // with the tRNS alphas
  bool has_key = false;       // a tRNS colour for grey or RGB
  png_color_16 key{};
};

// libpng leaves these two by longjmp, so they hold no object with a destructor.
bool ReadStoredLayout(png_structp png, png_infop info, Reference& ref, StoredLayout& s) {
  // An error in any call below comes back here a second time. What was stored so far sits in the
  // caller's ref and s, so nothing needs undoing.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);  // as fast as the reader on huge chunks
  // Sides above 65536 raise an error while the header is read, before DecodeWithLibpng sizes its
  // buffers from them.
  png_set_user_limits(png, 1 << 16, 1 << 16);
  png_read_info(png, info);
  s.color_type = png_get_color_type(png, info);
  s.depth = png_get_bit_depth(png, info);
  s.channels = png_get_channels(png, info);
  ref.width = static_cast<int>(png_get_image_width(png, info));
  ref.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int entries = 0;
  // A file without a palette leaves s.palette empty and entries at 0.
  if (png_get_PLTE(png, info, &plte, &entries)) {
    for (int i = 0; i < entries; ++i) s.palette.push_back(RGBA{plte[i].red, plte[i].green, plte[i].blue, 255});
  }
  png_bytep alphas = nullptr;
  int count = 0;
  png_color_16p key = nullptr;
  // One chunk with two meanings: a list of alphas for palette images, a single transparent colour
  // for grey and RGB.
  if (png_get_tRNS(png, info, &alphas, &count, &key)) {
    if (s.color_type == PNG_COLOR_TYPE_PALETTE) {
      // The list may be shorter than the palette, and the entries beyond it keep the 255 they got
      // above.
      for (int i = 0; i < count && i < entries; ++i) s.palette[i].alpha = alphas[i];
    } else if (key) {
      s.has_key = true;
      // Copied by value, as key points into storage that goes away with the info struct.
      s.key = *key;
    }
  }
  // Makes png_read_image run the passes of an interlaced file and merge them into full rows. It
  // must come before png_read_update_info, which fixes the row size read below.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // No transform was asked for, so this is the packed size: ten 2-bit grey pixels take 3 bytes.
  s.row_bytes = png_get_rowbytes(png, info);
  return true;
}

// Arms its own setjmp because the frame of ReadStoredLayout is gone by now. The row buffers belong
// to the caller, so a jump leaks nothing.
bool ReadReferenceRows(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file that breaks off after its last row is refused too.
  png_read_end(png, info);
  return true;
}

// Sample i of a row at the stored depth: packed ones from the high bits, 16-bit ones big-endian.
unsigned Sample(const uint8_t* row, int depth, size_t i) {
  if (depth == 16) return row[2 * i] << 8 | row[2 * i + 1];
  if (depth == 8) return row[i];
  const size_t bit = i * depth;
  // At depth 2, sample 1 starts at bit 2 and is shifted down by 8 - 2 - 2 = 4: 0x9c gives 9, and
  // masking with 3 leaves 1.
  return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

// A stored sample as 8 bits: 16-bit ones keep their high byte, smaller ones
// are scaled so that their largest value is 255.
uint8_t Eight(unsigned sample, int depth) {
  // Dropping the low byte truncates and does not round: 0x01ff becomes 1. In the scaled case 2 at
  // depth 2 gives 2 * 255 / 3 = 170, and at depth 8 the value is unchanged.
  if (depth == 16) return static_cast<uint8_t>(sample >> 8);
  return static_cast<uint8_t>(sample * 255 / ((1u << depth) - 1));
}

// Works on samples at their stored depth and widens them last, so that transparency keys are
// compared exactly.
RGBA ReferencePixel(const StoredLayout& s, const uint8_t* row, int x) {
  // Counts samples, not bytes, which lets Sample find packed and 16-bit ones alike: pixel 2 of an
  // RGB row starts at sample 6.
  const size_t first = size_t(x) * s.channels;
  unsigned v[4] = {};
  for (int c = 0; c < s.channels; ++c) v[c] = Sample(row, s.depth, first + c);
  const int d = s.depth;
  switch (s.color_type) {
    case PNG_COLOR_TYPE_PALETTE:
      // An index past the palette gives opaque black, the same result the hand-made
      // palette_index_past_end case demands of the reader.
      return v[0] < s.palette.size() ? s.palette[v[0]] : RGBA{0, 0, 0, 255};
    case PNG_COLOR_TYPE_GRAY: {
      const uint8_t g = Eight(v[0], d);
      // Compares the raw sample: with key 0x1234 a sample of 0x1235 stays opaque, though both
      // widen to 0x12.
      return RGBA{g, g, g, uint8_t(s.has_key && v[0] == s.key.gray ? 0 : 255)};
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return RGBA{Eight(v[0], d), Eight(v[0], d), Eight(v[0], d), Eight(v[1], d)};
    case PNG_COLOR_TYPE_RGB: {
      const bool keyed = s.has_key && v[0] == s.key.red && v[1] == s.key.green && v[2] == s.key.blue;
      return RGBA{Eight(v[0], d), Eight(v[1], d), Eight(v[2], d), uint8_t(keyed ? 0 : 255)};
    }
    default:
      return RGBA{Eight(v[0], d), Eight(v[1], d), Eight(v[2], d), Eight(v[3], d)};
  }
}

// Owns the libpng structs and buffers while the two setjmp functions do the calls that parse the
// file. Pixels are converted only after both succeed.
Reference DecodeWithLibpng(const std::vector<uint8_t>& bytes) {
  Reference ref;
  // The length test comes first because the signature check reads 8 bytes.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8)) return ref;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  Source source{&bytes, 0};
  png_set_read_fn(png, &source, ReadSource);
  StoredLayout layout;
  std::vector<uint8_t> samples;
  ref.ok = ReadStoredLayout(png, info, ref, layout);
  if (ref.ok) {
    samples.resize(layout.row_bytes * ref.height);
    std::vector<png_bytep> rows(ref.height);
    // An interlaced image is filled in over several passes, so libpng needs pointers to the rows
    // of the whole image at once.
    for (int y = 0; y < ref.height; ++y) rows[y] = samples.data() + y * layout.row_bytes;
    ref.ok = ReadReferenceRows(png, info, rows.data());
  }
  // Runs after success and failure alike. From here on only layout and samples are used, and
  // neither refers to libpng's memory.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ref.ok) return ref;
  ref.pixels.resize(size_t(ref.width) * ref.height);
  for (int y = 0; y < ref.height; ++y) {
    for (int x = 0; x < ref.width; ++x) {
      ref.pixels[size_t(y) * ref.width + x] = ReferencePixel(layout, samples.data() + y * layout.row_bytes, x);
    }
  }
  return ref;
}

std::vector<std::string> CorpusPngs() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(TALVON_TEST_DATA) + "/pngsuite")) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes failures appear in the same order on every run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PngReader, CorpusMatchesLibpngReference) {
  const std::vector<std::string> files = CorpusPngs();
  // Guards against a missing or partial corpus, with which the loop would pass without testing
  // much.
  ASSERT_GT(files.size(), 300u);
  int decoded = 0, refused = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(host::GameFiles().ReadWholeFile(path, bytes));
    // Decodes the bytes of the same file that Load opens by path below.
    const Reference ref = DecodeWithLibpng(bytes);
    Image32 image;
    const bool ok = image.Load(host::GameFiles(), path);
    // Refusals must agree as well: a broken file that loads is as much a failure as a good one
    // that does not.
    ASSERT_EQ(ok, ref.ok);
    if (!ok) {
      ++refused;
      continue;
    }
    ++decoded;
    ASSERT_EQ(image.GetWidth(), ref.width);
    ASSERT_EQ(image.GetHeight(), ref.height);
    // Safe to compare by the reference's length only because both sizes were found equal just
    // above.
    ASSERT_TRUE(std::equal(ref.pixels.begin(), ref.pixels.end(), image.GetPixels()));
  }
  // Every kind loads: only broken files are refused.
  EXPECT_GT(decoded, 300);
  // Without this floor, a corpus that had lost its broken files would still pass.
  EXPECT_GT(refused, 30);
}

TEST(PngReader, PngSuiteLoadsEveryFileButTheCorruptOnes) {
  // PngSuite names its corrupt files x*; every other one is a valid kind.
  const std::string full = std::string(TALVON_TEST_DATA) + "/pngsuite/full";
  // The expectation comes from the file name alone, so a mistake shared by the reader and the
  // reference decoder would still show up here.
  int corrupt = 0;
  for (const auto& entry : fs::directory_iterator(full)) {
    if (entry.path().extension() != ".png") continue;
    const bool x = entry.path().filename().string()[0] == 'x';
    corrupt += x;
    Image32 image;
    EXPECT_EQ(image.Load(host::GameFiles(), entry.path().string()), !x) << entry.path();
  }
  EXPECT_GT(corrupt, 10);
}

// ---------------------------------------------------------------------------
// Hand-made files: a tiny PNG writer with stored (uncompressed) deflate.

uint32_t Crc(const uint8_t* p, size_t n, uint32_t crc = 0xffffffffu) {
  // A bitwise CRC-32 that returns the running value without the final inversion, which Chunk
  // applies.
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is mixed in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return crc;
}

// Most significant byte first, as PNG stores its integers: 300 becomes 0, 0, 1, 44.
void PutBE(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers type and data. An empty chunk therefore
// takes 12 bytes.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE(out, static_cast<uint32_t>(data.size()));
  // Kept as an offset because the inserts may move the vector's storage.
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
  // After depth and colour type come the compression, filter and interlace methods; a last 0 means
  // not interlaced.
  ihdr.insert(ihdr.end(), {uint8_t(depth), uint8_t(color_type), 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  // The format wants PLTE before tRNS and both before the image data. An empty vector leaves its
  // chunk out.
  if (!plte.empty()) Chunk(out, "PLTE", plte);
  if (!trns.empty()) Chunk(out, "tRNS", trns);
  // A zlib header, then one final stored block with its length and the complement, low byte first:
  // 9 bytes of rows give 09 00 f6 ff. The length has 16 bits, so rows may hold at most 65535
  // bytes.
  std::vector<uint8_t> z{0x78,
                         0x01,
                         0x01,
                         uint8_t(rows.size()),
                         uint8_t(rows.size() >> 8),
                         uint8_t(~rows.size()),
                         uint8_t(~rows.size() >> 8)};
  z.insert(z.end(), rows.begin(), rows.end());
  // The Adler-32 sum of the uncompressed bytes, stored big-endian unlike the block length: rows of
  // 0, 5 end with a = 6 and b = 7, giving 0x00070006.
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

TEST(PngReader, ConvertsEveryKind) {
  struct Case {
    const char* name;
    int depth, color_type;
    std::vector<uint8_t> rows;  // one row of two pixels
    std::vector<RGBA> expected;
  };
  const std::vector<uint8_t> plte{10, 20, 30, 40, 50, 60};
  // Packed rows start at the high bits: 0x90 at depth 2 holds samples 2 and 1, so 0xaa and 0x55.
  // The 16-bit rows pair small high bytes with 0xff, so a reader that rounded 0x01ff up to 2 would
  // fail.
  const Case cases[] = {
      {"rgba8", 8, PNG_COLOR_TYPE_RGB_ALPHA, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      {"rgb8", 8, PNG_COLOR_TYPE_RGB, {0, 1, 2, 3, 4, 5, 6}, {{1, 2, 3, 255}, {4, 5, 6, 255}}},
      {"grey_alpha8", 8, PNG_COLOR_TYPE_GRAY_ALPHA, {0, 9, 100, 7, 0}, {{9, 9, 9, 100}, {7, 7, 7, 0}}},
      {"grey8", 8, PNG_COLOR_TYPE_GRAY, {0, 9, 200}, {{9, 9, 9, 255}, {200, 200, 200, 255}}},
      {"rgba16_high_bytes",
       16,
       PNG_COLOR_TYPE_RGB_ALPHA,
       {0, 1, 0xff, 2, 0xff, 3, 0xff, 4, 0xff, 0xfe, 0, 0xfd, 0, 0xfc, 0, 0xfb, 0},
       {{1, 2, 3, 4}, {0xfe, 0xfd, 0xfc, 0xfb}}},
      {"grey16",
       16,
       PNG_COLOR_TYPE_GRAY,
       {0, 0x80, 0xff, 0x7f, 0x00},
       {{0x80, 0x80, 0x80, 255}, {0x7f, 0x7f, 0x7f, 255}}},
      {"grey_alpha16",
       16,
       PNG_COLOR_TYPE_GRAY_ALPHA,
       {0, 0x12, 0xff, 0x34, 0x00, 0xab, 0, 0xcd, 0xff},
       {{0x12, 0x12, 0x12, 0x34}, {0xab, 0xab, 0xab, 0xcd}}},
      {"grey4_scaled_to_255", 4, PNG_COLOR_TYPE_GRAY, {0, 0xf5}, {{255, 255, 255, 255}, {0x55, 0x55, 0x55, 255}}},
      {"grey2_scaled_to_255", 2, PNG_COLOR_TYPE_GRAY, {0, 0x90}, {{0xaa, 0xaa, 0xaa, 255}, {0x55, 0x55, 0x55, 255}}},
      {"grey1_black_and_white", 1, PNG_COLOR_TYPE_GRAY, {0, 0x40}, {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"palette2_high_bits_first", 2, PNG_COLOR_TYPE_PALETTE, {0, 0x40}, {{40, 50, 60, 255}, {10, 20, 30, 255}}},
      {"palette8", 8, PNG_COLOR_TYPE_PALETTE, {0, 1, 0}, {{40, 50, 60, 255}, {10, 20, 30, 255}}},
      {"palette4_high_half_first", 4, PNG_COLOR_TYPE_PALETTE, {0, 0x10}, {{40, 50, 60, 255}, {10, 20, 30, 255}}},
      {"palette1_high_bit_first", 1, PNG_COLOR_TYPE_PALETTE, {0, 0x40}, {{10, 20, 30, 255}, {40, 50, 60, 255}}},
      // Index 5 lies past the two-entry palette: opaque black, never stray memory.
      {"palette_index_past_end", 8, PNG_COLOR_TYPE_PALETTE, {0, 5, 1}, {{0, 0, 0, 255}, {40, 50, 60, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> png = MakePng(2, 1, c.depth, c.color_type, c.rows,
                                             c.color_type == PNG_COLOR_TYPE_PALETTE ? plte : std::vector<uint8_t>{});
    Image32 image;
    ASSERT_TRUE(ReadPng(png.data(), png.size(), image));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetPixel(0, 0), c.expected[0]);
    EXPECT_EQ(image.GetPixel(1, 0), c.expected[1]);
  }
}

TEST(PngReader, TransparencyChunksBecomeAlpha) {
  struct Case {
    const char* name;
    std::vector<uint8_t> png;
    std::vector<RGBA> expected;
  };
  const std::vector<uint8_t> plte{10, 20, 30, 40, 50, 60, 70, 80, 90};
  // Palette kinds carry one alpha byte per entry, the others a 16-bit big-endian key per channel,
  // so {0, 7} means sample 7. In palette2 the byte 0x24 holds indices 0, 2 and 1, which pick
  // alphas 255, 7 and 0.
  const Case cases[] = {
      // Entries past the tRNS chunk's end stay opaque.
      {"palette8",
       MakePng(3, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 0, 1, 2}, plte, {0, 128}),
       {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}}},
      {"palette2",
       MakePng(3, 1, 2, PNG_COLOR_TYPE_PALETTE, {0, 0x24}, plte, {255, 0, 7}),
       {{10, 20, 30, 255}, {70, 80, 90, 7}, {40, 50, 60, 0}}},
      {"grey8",
       MakePng(3, 1, 8, PNG_COLOR_TYPE_GRAY, {0, 7, 8, 7}, {}, {0, 7}),
       {{7, 7, 7, 0}, {8, 8, 8, 255}, {7, 7, 7, 0}}},
      // The key is compared at the stored depth: 2 of 3 is 0xaa.
      {"grey2",
       MakePng(3, 1, 2, PNG_COLOR_TYPE_GRAY, {0, 0x9c}, {}, {0, 2}),
       {{0xaa, 0xaa, 0xaa, 0}, {0x55, 0x55, 0x55, 255}, {255, 255, 255, 255}}},
      // Of 16-bit samples all 16 bits must match, though only the high byte is kept.
      {"grey16",
       MakePng(3, 1, 16, PNG_COLOR_TYPE_GRAY, {0, 0x12, 0x34, 0x12, 0x35, 0x12, 0x34}, {}, {0x12, 0x34}),
       {{0x12, 0x12, 0x12, 0}, {0x12, 0x12, 0x12, 255}, {0x12, 0x12, 0x12, 0}}},
      {"rgb8",
       MakePng(3, 1, 8, PNG_COLOR_TYPE_RGB, {0, 1, 2, 3, 1, 2, 4, 1, 2, 3}, {}, {0, 1, 0, 2, 0, 3}),
       {{1, 2, 3, 0}, {1, 2, 4, 255}, {1, 2, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image32 image;
    ASSERT_TRUE(ReadPng(c.png.data(), c.png.size(), image));
    ASSERT_EQ(image.GetWidth(), 3);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image.GetPixel(x, 0), c.expected[x]) << x;
  }
}

TEST(PngReader, HugeDimensionsFailBeforeAllocating) {
  // 60000 x 60000 RGBA would need 14 GB; the header alone must be refused.
  const std::vector<uint8_t> huge = MakePng(60000, 60000, 8, PNG_COLOR_TYPE_RGB_ALPHA, {0, 1, 2, 3, 4});
  // A single row of 134,217,728 pixels: a limit on the height alone would let it through, yet as
  // RGBA it needs 512 MiB.
  const std::vector<uint8_t> wide = MakePng(1u << 27, 1, 8, PNG_COLOR_TYPE_GRAY, {0, 1});
  Image32 image(3, 3);
  EXPECT_FALSE(ReadPng(huge.data(), huge.size(), image));
  EXPECT_FALSE(ReadPng(wide.data(), wide.size(), image));
  // The 3 x 3 size set beforehand shows that neither refusal replaced the image.
  EXPECT_EQ(image.GetWidth(), 3);
}

// A greyscale image of zeros written by libpng at its strongest compression:
// about as small as any real file of that size can be.
std::vector<uint8_t> MostCompressedPng(uint32_t width, uint32_t height) {
  // This vector and row are created before setjmp, so a jump back into this function skips no
  // destructor.
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  const std::vector<uint8_t> row(width, 0);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
          // libpng delivers the file in pieces, and each is appended to the vector passed as its
          // io pointer.
          static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p))
              ->insert(static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p))->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
  } else {
    // An empty result reports the failure, and the calling test asserts that it is not empty.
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
  // The lambda drops the result because only memory is measured here; the refusal itself is
  // checked by the second call below.
  const long growth = test::PeakGrowthKilobytes([&] { ReadPng(claim.data(), claim.size(), image); });
  EXPECT_GE(growth, 0);
  EXPECT_LT(growth, 64 * 1024);
  EXPECT_FALSE(ReadPng(claim.data(), claim.size(), image));
  EXPECT_EQ(image.GetWidth(), 1);
  // The most compressed real file of a large image still loads.
  const std::vector<uint8_t> dense = MostCompressedPng(2048, 2048);
  ASSERT_FALSE(dense.empty());
  // Fewer than 4194 bytes for 4,194,304 pixels proves a ratio above 1000 to 1, close to deflate's
  // limit of about 1032. A reader that assumed a tighter bound would refuse this valid file.
  ASSERT_LT(dense.size(), 2048u * 2048 / 1000);
  ASSERT_TRUE(ReadPng(dense.data(), dense.size(), image));
  EXPECT_EQ(image.GetWidth(), 2048);
  // The last pixel shows that decoding reached the end, and grey 0 without transparency is opaque
  // black.
  EXPECT_EQ(image.GetPixel(2047, 2047), kOpaqueBlack);
}

TEST(PngReader, TruncatedFilesFailAndLeaveTheImage) {
  const std::vector<uint8_t> png = MakePng(2, 2, 8, PNG_COLOR_TYPE_RGB, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12});
  Image32 whole;
  // Proves the uncut file is valid, so the failures below come from the cutting alone.
  ASSERT_TRUE(ReadPng(png.data(), png.size(), whole));
  Image32 image(1, 1);
  image.SetPixel(0, 0, RGBA{1, 2, 3, 4});
  // The file has 82 bytes, so sizes 0 to 81 are tried. The longest of them already hold every
  // pixel and lack only part of the end chunk, and must fail all the same.
  for (size_t size = 0; size < png.size(); ++size) {
    EXPECT_FALSE(ReadPng(png.data(), size, image)) << size;
  }
  EXPECT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{1, 2, 3, 4}));
}

// The writer puts a picture whole in place, over what is there, or only
// where nothing is (two screenshots of one second never replace each other).
TEST(PngWriter, ReplacesOrKeepsWhatIsThere) {
  test::TempDir dir;
  const std::vector<RGBA> red(4, RGBA{255, 0, 0, 255}), blue(4, RGBA{0, 0, 255, 255});
  const std::string path = dir / "shot.png";
  std::string message;
  ASSERT_TRUE(WritePng(path, 2, 2, red.data(), message, host::ExistingFile::kKeep)) << message;
  // Successful calls need not reset errno, so a value left from earlier could otherwise satisfy
  // the check for EEXIST.
  errno = 0;
  EXPECT_FALSE(WritePng(path, 2, 2, blue.data(), message, host::ExistingFile::kKeep));
  EXPECT_EQ(errno, EEXIST);
  Image32 image;
  ASSERT_TRUE(image.Load(host::GameFiles(), path));
  // The refused write must leave the first picture readable and still red.
  EXPECT_EQ(image.GetPixel(1, 1), (RGBA{255, 0, 0, 255}));
  // Without the last argument the writer replaces the existing file.
  ASSERT_TRUE(WritePng(path, 2, 2, blue.data(), message)) << message;
  ASSERT_TRUE(image.Load(host::GameFiles(), path));
  EXPECT_EQ(image.GetPixel(1, 1), (RGBA{0, 0, 255, 255}));
  // The one entry counted is shot.png itself, after two successful writes and one refused.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);  // no temporary left
}

}  // namespace
}  // namespace talvon
