#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resources/ByteReader.h"
#include "resources/Image32.h"
#include "resources/ImageReaders.h"
#include "support/BmpWriter.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::BmpFixture;
using test::BmpRows;
using test::EncodeBmp;

constexpr RGBA kNone{0, 0, 0, 0};

bool Read(const BmpFixture& bmp, Image32& image) {
  const std::vector<uint8_t> bytes = EncodeBmp(bmp);
  return ReadBmp(bytes.data(), bytes.size(), image);
}

std::vector<RGBA> Row(const Image32& image, int y) {
  return std::vector<RGBA>(image.GetPixels() + y * image.GetWidth(), image.GetPixels() + (y + 1) * image.GetWidth());
}

const std::vector<RGBA> kPalette{{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
constexpr RGBA kP0{10, 20, 30, 255}, kP1{40, 50, 60, 255}, kP2{70, 80, 90, 255};

TEST(BmpReader, TwentyFourBitsThreeWideSkipsPaddingBottomRowLast) {
  BmpFixture bmp;
  bmp.width = 3;
  bmp.height = 2;
  // Top row first here; stored bottom first, each row 9 bytes + 3 padding.
  bmp.data = BmpRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {11, 12, 13, 14, 15, 16, 17, 18, 19}});
  ASSERT_EQ(bmp.data.size(), 24u);
  Image32 image;
  ASSERT_TRUE(Read(bmp, image));
  EXPECT_EQ(Row(image, 0), (std::vector<RGBA>{{3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}}));
  EXPECT_EQ(Row(image, 1), (std::vector<RGBA>{{13, 12, 11, 255}, {16, 15, 14, 255}, {19, 18, 17, 255}}));
}

TEST(BmpReader, DepthsAndHeaders) {
  struct Case {
    const char* name;
    BmpFixture bmp;
    std::vector<RGBA> top_row;
  };
  auto fixture = [](uint16_t bits, std::vector<uint8_t> row, bool core = false, std::vector<RGBA> palette = kPalette) {
    BmpFixture bmp;
    bmp.width = 2;
    bmp.bits = bits;
    bmp.core_header = core;
    bmp.palette = std::move(palette);
    bmp.data = BmpRows({std::move(row)});
    return bmp;
  };
  // A full palette: its last colour is as usable as its first.
  std::vector<RGBA> full(256, RGBA{1, 2, 3, 0});
  full[255] = RGBA{250, 251, 252, 0};
  constexpr RGBA kFirst{1, 2, 3, 255}, kLast{250, 251, 252, 255};
  const Case cases[] = {
      {"8_bit", fixture(8, {2, 1}), {kP2, kP1}},
      {"8_bit_256_colours", fixture(8, {255, 0}, false, full), {kLast, kFirst}},
      {"8_bit_256_colours_core_header", fixture(8, {0, 255}, true, full), {kFirst, kLast}},
      {"8_bit_core_header", fixture(8, {0, 2}, true), {kP0, kP2}},
      {"8_bit_index_past_palette", fixture(8, {3, 255}), {kOpaqueBlack, kOpaqueBlack}},
      {"8_bit_no_palette", fixture(8, {0, 1}, false, {}), {kOpaqueBlack, kOpaqueBlack}},
      {"32_bit_fourth_byte_ignored", fixture(32, {1, 2, 3, 0, 4, 5, 6, 77}), {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      {"24_bit_core_header", fixture(24, {1, 2, 3, 4, 5, 6}, true, {}), {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      {"1_bit_high_bit_first", fixture(1, {0x80}), {kOpaqueWhite, kOpaqueBlack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image32 image;
    ASSERT_TRUE(Read(c.bmp, image));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(Row(image, 0), c.top_row);
  }
}

TEST(BmpReader, OneBitIgnoresPalette) {
  BmpFixture bmp;
  bmp.width = 10;
  bmp.bits = 1;
  bmp.palette = {{255, 0, 0, 0}, {0, 255, 0, 0}};  // red and green: never used
  bmp.data = BmpRows({{0xa5, 0xc0}});
  Image32 image;
  ASSERT_TRUE(Read(bmp, image));
  const RGBA w = kOpaqueWhite, b = kOpaqueBlack;
  EXPECT_EQ(Row(image, 0), (std::vector<RGBA>{w, b, w, b, b, w, b, w, w, w}));
}

TEST(BmpReader, RowLengthComesFromTheFileSizeField) {
  // Rows of 8 bytes (16 bytes of data, 2 rows) though a 1-pixel 24-bit row needs 4.
  BmpFixture bmp;
  bmp.height = 2;
  bmp.data = {1, 2, 3, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0};
  Image32 image;
  ASSERT_TRUE(Read(bmp, image));
  EXPECT_EQ(image.GetPixel(0, 1), (RGBA{3, 2, 1, 255}));
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{6, 5, 4, 255}));
}

TEST(BmpReader, PaletteEndsAtTheDataOffset) {
  BmpFixture bmp;
  bmp.bits = 8;
  bmp.palette = kPalette;
  bmp.data = BmpRows({{1}});
  bmp.data_offset = 14 + 40 + 4;  // only entry 0 lies before the data
  const std::vector<uint8_t> bytes = EncodeBmp(bmp);
  Image32 image;
  // The data now starts inside the old palette: its first byte is entry 1's blue (60).
  ASSERT_TRUE(ReadBmp(bytes.data(), bytes.size(), image));
  EXPECT_EQ(image.GetPixel(0, 0), kOpaqueBlack);
}

TEST(BmpReader, RunLength8Bit) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    bool ok;
    std::vector<RGBA> top, bottom;  // a 3 x 2 image
  };
  const Case cases[] = {
      {"runs_fill_from_bottom_left", {2, 1, 1, 2, 3, 0, 0, 1}, true, {kP0, kP0, kP0}, {kP1, kP1, kP2}},
      {"end_of_line_does_nothing", {2, 1, 0, 0, 4, 2}, true, {kP2, kP2, kP2}, {kP1, kP1, kP2}},
      {"absolute_run_with_padding", {0, 3, 2, 1, 0, 0xee, 3, 1}, true, {kP1, kP1, kP1}, {kP2, kP1, kP0}},
      {"delta_leaves_pixels_unfilled", {1, 2, 0, 2, 1, 1, 1, 1, 0, 1}, true, {kNone, kNone, kP1},
       {kP2, kNone, kNone}},
      {"early_end_of_bitmap", {1, 2, 0, 1}, true, {kNone, kNone, kNone}, {kP2, kNone, kNone}},
      {"ends_when_filled", {6, 1, 0xff, 0xff}, true, {kP1, kP1, kP1}, {kP1, kP1, kP1}},
      {"run_past_last_pixel", {7, 1}, false, {}, {}},
      {"absolute_run_past_last_pixel", {5, 1, 0, 3, 1, 1, 1, 0}, false, {}, {}},
      {"delta_past_last_pixel", {0, 2, 1, 2}, false, {}, {}},
      {"data_ends_early", {2, 1}, false, {}, {}},
      {"absolute_run_cut_short", {0, 4, 1, 1}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFixture bmp;
    bmp.width = 3;
    bmp.height = 2;
    bmp.bits = 8;
    bmp.compression = 1;
    bmp.palette = kPalette;
    bmp.data = c.data;
    Image32 image;
    ASSERT_EQ(Read(bmp, image), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(Row(image, 0), c.top);
    EXPECT_EQ(Row(image, 1), c.bottom);
    // The data is 8-bit indices whatever depth the header gives.
    for (uint16_t bits : {1, 4, 24}) {
      bmp.bits = bits;
      Image32 other;
      ASSERT_TRUE(Read(bmp, other)) << bits;
      EXPECT_EQ(Row(other, 0), c.top) << bits;
      EXPECT_EQ(Row(other, 1), c.bottom) << bits;
    }
  }
}

TEST(BmpReader, RefusesBadFilesAndLeavesTheImage) {
  auto base = [] {
    BmpFixture bmp;
    bmp.width = 2;
    bmp.height = 2;
    bmp.data = BmpRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    return bmp;
  };
  struct Case {
    const char* name;
    BmpFixture bmp;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change) {
    BmpFixture bmp = base();
    change(bmp);
    cases.push_back({name, bmp});
  };
  add("zero_width", [](BmpFixture& b) { b.width = 0; });
  add("negative_width", [](BmpFixture& b) { b.width = -2; });
  add("top_down", [](BmpFixture& b) { b.height = -2; });
  add("huge", [](BmpFixture& b) { b.width = b.height = 60000; });
  add("wide_product_overflows_int", [](BmpFixture& b) { b.width = 0x40000000; b.height = 4; });
  add("depth_16", [](BmpFixture& b) { b.bits = 16; });
  add("depth_4", [](BmpFixture& b) { b.bits = 4; });
  add("compression_2", [](BmpFixture& b) { b.compression = 2; });
  add("compression_3", [](BmpFixture& b) { b.compression = 3; });
  add("file_size_before_data", [](BmpFixture& b) { b.file_size = 20; });
  add("file_size_claims_more", [](BmpFixture& b) { b.file_size = 1 << 30; });
  add("rows_shorter_than_pixels", [](BmpFixture& b) { b.file_size = 54 + 10; });
  add("core_zero_height", [](BmpFixture& b) { b.core_header = true; b.height = 0; });
  std::vector<uint8_t> truncated = EncodeBmp(base());
  Image32 image(1, 1);
  image.SetPixel(0, 0, RGBA{1, 2, 3, 4});
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = EncodeBmp(c.bmp);
    EXPECT_FALSE(ReadBmp(bytes.data(), bytes.size(), image)) << c.name;
  }
  for (size_t size = 0; size < truncated.size() - 2; ++size) {
    EXPECT_FALSE(ReadBmp(truncated.data(), size, image)) << size;  // the last row's padding may go
  }
  const std::vector<uint8_t> not_bmp{'B', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
  EXPECT_FALSE(ReadBmp(not_bmp.data(), not_bmp.size(), image));
  EXPECT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{1, 2, 3, 4}));
}

// The suite's good files, decoded by an independent decoder into ref/*.png.
TEST(BmpReader, SuiteMatchesReferenceDecodes) {
  const std::string suite = std::string(TALVON_TEST_DATA) + "/bmpsuite/";
  for (const char* name : {"pal1", "pal8", "pal8-0", "pal8gs", "pal8nonsquare", "pal8os2", "pal8rle", "pal8v4",
                           "pal8v5", "pal8w124", "pal8w125", "pal8w126", "rgb24", "rgb24pal", "rgb32"}) {
    SCOPED_TRACE(name);
    Image32 image, ref;
    ASSERT_TRUE(image.Load(suite + "g/" + name + ".bmp"));
    ASSERT_TRUE(ref.Load(suite + "ref/" + name + ".png"));
    ASSERT_EQ(image.GetWidth(), ref.GetWidth());
    ASSERT_EQ(image.GetHeight(), ref.GetHeight());
    for (int y = 0; y < ref.GetHeight(); ++y) {
      for (int x = 0; x < ref.GetWidth(); ++x) {
        RGBA want = ref.GetPixel(x, y);
        want.alpha = 255;
        ASSERT_EQ(image.GetPixel(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST(BmpReader, EveryCorpusFileDecodesOrFailsCleanly) {
  // Outside the reference set only sanity can be asked: a decoded image has a
  // sane size and opaque pixels (except where run-length data left some unfilled).
  int loaded = 0, refused = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(TALVON_TEST_DATA) + "/bmpsuite")) {
    if (entry.path().extension() != ".bmp") continue;
    Image32 image;
    if (!image.Load(entry.path().string())) {
      ++refused;
      continue;
    }
    ++loaded;
    EXPECT_GT(image.GetWidth(), 0);
    EXPECT_LE(static_cast<long long>(image.GetWidth()) * image.GetHeight(), 4096 * 4096) << entry.path();
  }
  EXPECT_GT(loaded, 20);
  EXPECT_GT(refused, 20);
  // Known outcomes that follow from the rules.
  Image32 image;
  const std::string suite = std::string(TALVON_TEST_DATA) + "/bmpsuite/";
  for (const char* bad : {"b/reallybig.bmp", "b/badwidth.bmp", "b/rletopdown.bmp", "g/pal8topdown.bmp",
                          "b/shortfile.bmp", "b/badfilesize.bmp", "b/badbitcount.bmp", "g/pal4.bmp",
                          "g/rgb16.bmp"}) {
    EXPECT_FALSE(image.Load(suite + bad)) << bad;
  }
}

// The largest image there is, 8192 x 8192 at 32 bits: 256 MiB and the
// headers. Its pixels are zeros, so the file can be sparse.
TEST(BmpReader, AFileAtTheImageLimitLoads) {
  BmpFixture bmp;
  bmp.width = bmp.height = 8192;
  bmp.bits = 32;
  bmp.file_size = 54 + int64_t{8192} * 8192 * 4;
  const std::vector<uint8_t> header = EncodeBmp(bmp);
  test::TempDir dir;
  const std::string path = dir.Write("big.bmp", std::string(header.begin(), header.end()));
  std::filesystem::resize_file(path, bmp.file_size);
  Image32 image;
  ASSERT_TRUE(image.Load(path));
  EXPECT_EQ(image.GetWidth(), 8192);
  EXPECT_EQ(image.GetPixel(8191, 8191), kOpaqueBlack);
}

}  // namespace
}  // namespace talvon
