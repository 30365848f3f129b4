#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/ByteReader.h"
#include "platform/host/GameFiles.h"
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

// A two-pixel-wide, one-row file of the given depth.
BmpFixture TwoPixels(uint16_t bits, std::vector<uint8_t> row, std::vector<RGBA> palette = kPalette) {
  BmpFixture bmp;
  bmp.width = 2;
  bmp.bits = bits;
  bmp.palette = std::move(palette);
  bmp.data = BmpRows({std::move(row)});
  return bmp;
}

BmpFixture WithMasks(BmpFixture bmp, uint32_t compression, uint32_t header_size, std::vector<uint32_t> masks) {
  bmp.compression = compression;
  bmp.header_size = header_size;
  bmp.masks = std::move(masks);
  return bmp;
}

BmpFixture Core(BmpFixture bmp) {
  bmp.core_header = true;
  return bmp;
}

TEST(BmpReader, DepthsAndHeaders) {
  struct Case {
    const char* name;
    BmpFixture bmp;
    std::vector<RGBA> row;
  };
  const std::vector<RGBA> red_blue{{255, 0, 0, 0}, {0, 0, 255, 0}};
  const std::vector<uint32_t> argb{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  const std::vector<uint8_t> argb_pixels{1, 2, 3, 0x80, 4, 5, 6, 0};
  const std::vector<RGBA> argb_row{{3, 2, 1, 0x80}, {6, 5, 4, 0}};
  const Case cases[] = {
      {"8_bit", TwoPixels(8, {2, 1}), {kP2, kP1}},
      {"8_bit_core_header", Core(TwoPixels(8, {0, 2})), {kP0, kP2}},
      {"8_bit_index_past_palette", TwoPixels(8, {3, 255}), {kOpaqueBlack, kOpaqueBlack}},
      {"8_bit_no_palette", TwoPixels(8, {0, 1}, {}), {kOpaqueBlack, kOpaqueBlack}},
      {"4_bit_high_half_first", TwoPixels(4, {0x21}), {kP2, kP1}},
      {"2_bit_high_bits_first", TwoPixels(2, {0x90}), {kP2, kP1}},
      {"1_bit_uses_its_palette", TwoPixels(1, {0x80}, red_blue), {{0, 0, 255, 255}, {255, 0, 0, 255}}},
      {"1_bit_without_palette_is_black_and_white", TwoPixels(1, {0x40}, {}), {kOpaqueBlack, kOpaqueWhite}},
      {"24_bit_core_header", Core(TwoPixels(24, {1, 2, 3, 4, 5, 6}, {})), {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      {"32_bit_fourth_byte_ignored", TwoPixels(32, {1, 2, 3, 0, 4, 5, 6, 77}), {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      // 0x7fff and 0x8000: the top bit is unused.
      {"16_bit_555", TwoPixels(16, {0xff, 0x7f, 0x00, 0x80}, {}), {kOpaqueWhite, kOpaqueBlack}},
      // Red 0b11010 (26) widens to 0b11010110; green 0b100001 to 0b10000110.
      {"16_bit_565_masks_after_the_header",
       WithMasks(TwoPixels(16, {0x21, 0xd4, 0x1f, 0}, {}), 3, 40, {0xF800, 0x07E0, 0x001F}),
       {{0xd6, 0x86, 0x08, 255}, {0, 0, 255, 255}}},
      {"16_bit_4444_alpha",
       WithMasks(TwoPixels(16, {0x12, 0xf0, 0x00, 0x0f}, {}), 3, 56, {0x0F00, 0x00F0, 0x000F, 0xF000}),
       {{0x00, 0x11, 0x22, 0xff}, {0xff, 0, 0, 0}}},
      {"32_bit_alpha_mask_56_byte_header", WithMasks(TwoPixels(32, argb_pixels, {}), 3, 56, argb), argb_row},
      {"32_bit_alpha_mask_108_byte_header", WithMasks(TwoPixels(32, argb_pixels, {}), 3, 108, argb), argb_row},
      {"32_bit_alpha_mask_124_byte_header", WithMasks(TwoPixels(32, argb_pixels, {}), 3, 124, argb), argb_row},
      {"32_bit_alpha_bit_fields_after_40_byte_header", WithMasks(TwoPixels(32, argb_pixels, {}), 6, 40, argb),
       argb_row},
      // A 40- or 52-byte header has no room for an alpha mask: the fourth value is not one.
      {"32_bit_bit_fields_40_byte_header_opaque",
       WithMasks(TwoPixels(32, argb_pixels, {}), 3, 40, argb),
       {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      {"32_bit_bit_fields_52_byte_header_opaque",
       WithMasks(TwoPixels(32, argb_pixels, {}), 3, 52, argb),
       {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      // Blue-green-red order given by the masks; 10-bit fields keep their top 8 bits.
      {"32_bit_xbgr_masks",
       WithMasks(TwoPixels(32, {1, 2, 3, 4, 5, 6, 7, 8}, {}), 3, 124, {0xFF, 0xFF00, 0xFF0000, 0}),
       {{1, 2, 3, 255}, {5, 6, 7, 255}}},
      {"32_bit_10_bit_fields",
       WithMasks(TwoPixels(32, {0xff, 0xff, 0xff, 0x3f, 0, 0xfc, 0x0f, 0}, {}), 3, 40,
                 {0x3FF00000, 0x000FFC00, 0x000003FF}),
       {{255, 255, 255, 255}, {0, 0xff, 0, 255}}},
      {"32_bit_mask_of_all_bits",
       WithMasks(TwoPixels(32, {0, 0, 0, 0x80, 0xff, 0xff, 0xff, 0x7f}, {}), 3, 40, {0xFFFFFFFF, 0, 0}),
       {{0x80, 0, 0, 255}, {0x7f, 0, 0, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image32 image;
    ASSERT_TRUE(Read(c.bmp, image));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(Row(image, 0), c.row);
  }
}

TEST(BmpReader, BitFieldsWidenToTheFullRange) {
  // Every value of a 1-, 3-, 5- and 6-bit field, one pixel each: the top
  // bits repeat into the low ones, so 0 stays 0 and the largest value is 255.
  for (int bits : {1, 3, 5, 6}) {
    SCOPED_TRACE(bits);
    const int count = 1 << bits;
    BmpFixture bmp = WithMasks(BmpFixture{}, 3, 40, {uint32_t(count - 1) << 4, 0, 0});
    bmp.width = count;
    bmp.bits = 16;
    std::vector<uint8_t> row;
    for (int v = 0; v < count; ++v) row.insert(row.end(), {uint8_t(v << 4), uint8_t(v >> 4)});
    bmp.data = BmpRows({row});
    Image32 image;
    ASSERT_TRUE(Read(bmp, image));
    EXPECT_EQ(image.GetPixel(0, 0).red, 0);
    EXPECT_EQ(image.GetPixel(count - 1, 0).red, 255);
    for (int v = 0; v < count; ++v) {
      // The exact scaling, v x 255 / largest, is never more than one step away.
      const double exact = v * 255.0 / (count - 1);
      EXPECT_LE(std::abs(image.GetPixel(v, 0).red - exact), 1.0) << v;
      if (v > 0) {
        EXPECT_GT(image.GetPixel(v, 0).red, image.GetPixel(v - 1, 0).red) << v;
      }
    }
  }
  // Five bits: 3 gives 0b00011000 | 0b000 = 24; 28 gives 0b11100000 | 0b111 = 231.
  BmpFixture bmp = TwoPixels(16, {3, 0, 28, 0}, {});
  Image32 image;
  ASSERT_TRUE(Read(bmp, image));
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{0, 0, 24, 255}));
  EXPECT_EQ(image.GetPixel(1, 0), (RGBA{0, 0, 231, 255}));
}

TEST(BmpReader, TopDownRowsLoadUpright) {
  for (uint16_t bits : {24, 32}) {
    SCOPED_TRACE(bits);
    BmpFixture bmp;
    bmp.height = -2;
    bmp.bits = bits;
    std::vector<uint8_t> first{1, 2, 3}, second{4, 5, 6};
    if (bits == 32) first.push_back(0), second.push_back(0);
    bmp.data = BmpRows({second, first});  // stored in order: first, then second
    Image32 image;
    ASSERT_TRUE(Read(bmp, image));
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixel(0, 0), (RGBA{3, 2, 1, 255}));
    EXPECT_EQ(image.GetPixel(0, 1), (RGBA{6, 5, 4, 255}));
  }
}

TEST(BmpReader, RowLength) {
  // A 24-bit image 1 pixel wide and 2 high: rows of 3 pixel bytes, 4 when padded.
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int64_t file_size;  // -1: the real one
    RGBA top, bottom;
  };
  const RGBA a{3, 2, 1, 255}, b{6, 5, 4, 255};
  const Case cases[] = {
      {"padded", {1, 2, 3, 0, 4, 5, 6, 0}, -1, b, a},
      // A colour profile after the pixels is not part of any row.
      {"padded_with_more_after", {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0}, -1, b, a},
      // The header's file size plays no part while the padded rows are all there.
      {"padded_file_size_too_small", {1, 2, 3, 0, 4, 5, 6, 0}, 20, b, a},
      {"padded_file_size_too_large", {1, 2, 3, 0, 4, 5, 6, 0}, 1 << 30, b, a},
      // Rows that aren't padded: (file size - data offset) / height.
      {"unpadded", {1, 2, 3, 4, 5, 6}, -1, b, a},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    BmpFixture bmp;
    bmp.height = 2;
    bmp.data = t.data;
    bmp.file_size = t.file_size;
    const std::vector<uint8_t> bytes = EncodeBmp(bmp);
    Image32 image;
    ASSERT_TRUE(ReadBmp(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.GetPixel(0, 0), t.top);
    EXPECT_EQ(image.GetPixel(0, 1), t.bottom);
  }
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

TEST(BmpReader, RunLength) {
  struct Case {
    const char* name;
    uint32_t compression;
    std::vector<uint8_t> data;
    bool ok;
    std::vector<RGBA> top, bottom;  // a 3 x 2 image
  };
  const Case cases[] = {
      {"rle8_runs_fill_from_bottom_left", 1, {2, 1, 1, 2, 0, 0, 3, 0}, true, {kP0, kP0, kP0}, {kP1, kP1, kP2}},
      {"rle8_end_of_line_starts_the_next_row",
       1,
       {2, 1, 0, 0, 1, 2, 0, 1},
       true,
       {kP2, kNone, kNone},
       {kP1, kP1, kNone}},
      // Rows padded to 4 pixels, each then ended: the fourth pixel is cut.
      {"rle8_run_past_the_row_is_cut", 1, {4, 1, 0, 0, 4, 2, 0, 0, 0, 1}, true, {kP2, kP2, kP2}, {kP1, kP1, kP1}},
      {"rle8_runs_never_wrap", 1, {6, 1, 1, 2, 0, 1}, true, {kNone, kNone, kNone}, {kP1, kP1, kP1}},
      {"rle8_absolute_run_with_padding", 1, {0, 3, 2, 1, 0, 0xee, 0, 0, 3, 1}, true, {kP1, kP1, kP1}, {kP2, kP1, kP0}},
      {"rle8_absolute_run_cut_at_the_row",
       1,
       {0, 5, 2, 1, 0, 1, 1, 0xee, 0, 0, 3, 1},
       true,
       {kP1, kP1, kP1},
       {kP2, kP1, kP0}},
      {"rle8_delta_leaves_pixels_unfilled",
       1,
       {1, 2, 0, 2, 1, 1, 1, 1, 0, 1},
       true,
       {kNone, kNone, kP1},
       {kP2, kNone, kNone}},
      {"rle8_early_end_of_bitmap", 1, {1, 2, 0, 1}, true, {kNone, kNone, kNone}, {kP2, kNone, kNone}},
      {"rle8_ends_when_the_top_row_is_filled",
       1,
       {0, 0, 3, 1, 0xff, 0xff},
       true,
       {kP1, kP1, kP1},
       {kNone, kNone, kNone}},
      {"rle8_ends_past_the_top_row", 1, {0, 0, 0, 0}, true, {kNone, kNone, kNone}, {kNone, kNone, kNone}},
      {"rle4_runs_alternate_high_and_low_halves",
       2,
       {3, 0x12, 0, 0, 2, 0x20, 0, 1},
       true,
       {kP2, kP0, kNone},
       {kP1, kP2, kP1}},
      {"rle4_absolute_run_padded_to_two_bytes",
       2,
       {0, 3, 0x21, 0x00, 0, 0, 0, 5, 0x01, 0x22, 0x10, 0},
       true,
       {kP0, kP1, kP2},
       {kP2, kP1, kP0}},
      {"delta_past_the_top_row", 1, {0, 2, 1, 2}, false, {}, {}},
      {"delta_past_the_row_end", 1, {0, 2, 4, 0}, false, {}, {}},
      {"data_ends_early", 1, {2, 1}, false, {}, {}},
      {"absolute_run_cut_short", 1, {0, 4, 1, 1}, false, {}, {}},
      {"rle4_absolute_run_cut_short", 2, {0, 5, 0x11, 0x11}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFixture bmp;
    bmp.width = 3;
    bmp.height = 2;
    bmp.bits = c.compression == 1 ? 8 : 4;
    bmp.compression = c.compression;
    bmp.palette = kPalette;
    bmp.data = c.data;
    Image32 image;
    ASSERT_EQ(Read(bmp, image), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(Row(image, 0), c.top);
    EXPECT_EQ(Row(image, 1), c.bottom);
    // The compression decides the indices' size, whatever depth the header gives.
    for (uint16_t bits : {1, 8, 24}) {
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
  add("huge", [](BmpFixture& b) { b.width = b.height = 60000; });
  add("huge_top_down", [](BmpFixture& b) {
    b.width = 60000;
    b.height = -60000;
  });
  add("wide_product_overflows_int", [](BmpFixture& b) {
    b.width = 0x40000000;
    b.height = 4;
  });
  add("depth_0", [](BmpFixture& b) { b.bits = 0; });
  add("depth_64", [](BmpFixture& b) { b.bits = 64; });
  add("compression_4", [](BmpFixture& b) { b.compression = 4; });
  add("compression_5", [](BmpFixture& b) { b.compression = 5; });
  add("bit_fields_at_24_bits", [](BmpFixture& b) {
    b.compression = 3;
    b.masks = {0xFF0000, 0xFF00, 0xFF};
  });
  add("bit_fields_at_8_bits", [](BmpFixture& b) {
    b.bits = 8;
    b.compression = 3;
    b.masks = {0xE0, 0x1C, 3};
  });
  add("rows_beyond_the_file", [](BmpFixture& b) {
    b.data.resize(10);
    b.file_size = 54 + 16;
  });
  add("file_size_before_data_and_rows_cut", [](BmpFixture& b) {
    b.data.resize(10);
    b.file_size = 20;
  });
  add("run_length_top_down", [](BmpFixture& b) {
    b.height = -2;
    b.compression = 1;
    b.data = {0, 1};
  });
  add("core_zero_height", [](BmpFixture& b) {
    b.core_header = true;
    b.height = 0;
  });
  Image32 image(1, 1);
  image.SetPixel(0, 0, RGBA{1, 2, 3, 4});
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = EncodeBmp(c.bmp);
    EXPECT_FALSE(ReadBmp(bytes.data(), bytes.size(), image)) << c.name;
  }
  // Cut anywhere before the last row's padding (which may go), in the header, the masks or the rows.
  BmpFixture masked = WithMasks(base(), 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
  masked.bits = 32;
  masked.data = BmpRows({{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}});
  for (const BmpFixture& whole : {base(), masked}) {
    const std::vector<uint8_t> truncated = EncodeBmp(whole);
    ASSERT_TRUE(ReadBmp(truncated.data(), truncated.size(), image));
    image = Image32(1, 1);
    image.SetPixel(0, 0, RGBA{1, 2, 3, 4});
    const size_t padding = whole.bits == 24 ? 2 : 0;
    for (size_t size = 0; size < truncated.size() - padding; ++size) {
      EXPECT_FALSE(ReadBmp(truncated.data(), size, image)) << size;
    }
  }
  const std::vector<uint8_t> not_bmp{'B', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
  EXPECT_FALSE(ReadBmp(not_bmp.data(), not_bmp.size(), image));
  EXPECT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{1, 2, 3, 4}));
}

// A decoded suite file against its reference decode: exactly, or for the
// run-length files that skip pixels, where the data reaches.
void ExpectMatchesReference(const std::string& file, const std::string& reference, bool skips_pixels) {
  SCOPED_TRACE(file);
  Image32 image, ref;
  ASSERT_TRUE(image.Load(host::GameFiles(), file));
  ASSERT_TRUE(ref.Load(host::GameFiles(), reference));
  ASSERT_EQ(image.GetWidth(), ref.GetWidth());
  ASSERT_EQ(image.GetHeight(), ref.GetHeight());
  int reached = 0;
  for (int y = 0; y < ref.GetHeight(); ++y) {
    for (int x = 0; x < ref.GetWidth(); ++x) {
      const RGBA got = image.GetPixel(x, y);
      if (skips_pixels && got == kNone) continue;
      ++reached;
      ASSERT_EQ(got, ref.GetPixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_GT(reached, ref.GetWidth() * ref.GetHeight() / 2);
}

TEST(BmpReader, SuiteMatchesReferenceDecodes) {
  const std::string data = std::string(TALVON_TEST_DATA);
  const std::string suite = data + "/bmpsuite/";
  // The suite's good files with its own references (opaque, though some are stored with alpha 0).
  for (const char* name :
       {"pal1", "pal1bg", "pal1wb", "pal8", "pal8-0", "pal8gs", "pal8nonsquare", "pal8os2", "pal8rle", "pal8topdown",
        "pal8v4", "pal8v5", "pal8w124", "pal8w125", "pal8w126", "rgb24", "rgb24pal", "rgb32", "rgb32bfdef"}) {
    SCOPED_TRACE(name);
    Image32 image, ref;
    ASSERT_TRUE(image.Load(host::GameFiles(), suite + "g/" + name + ".bmp"));
    ASSERT_TRUE(ref.Load(host::GameFiles(), suite + "ref/" + name + ".png"));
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
  // The rest of the good files, and the questionable ones whose meaning is plain, against
  // ImageMagick's decodes; b/badfilesize is g/pal1 with a wrong file size field.
  const std::string generated = data + "/generated/bmpsuite-ref/";
  for (const char* name :
       {"pal4", "pal4gs", "pal4rle", "rgb16", "rgb16-565", "rgb16-565pal", "rgb16bfdef", "rgb32bf"}) {
    ExpectMatchesReference(suite + "g/" + name + ".bmp", generated + name + ".png", false);
  }
  for (const char* name : {"rgb16faketrns", "rgb24lprof", "rgb24prof", "rgb24prof2", "rgb32-xbgr", "rgb32h52",
                           "rgba32-1", "rgba32-2", "rgba32h56"}) {
    ExpectMatchesReference(suite + "q/" + name + ".bmp", generated + name + ".png", false);
  }
  for (const char* name : {"pal4rlecut", "pal4rletrns", "pal8rlecut", "pal8rletrns"}) {
    ExpectMatchesReference(suite + "q/" + name + ".bmp", generated + name + ".png", true);
  }
  ExpectMatchesReference(suite + "b/badfilesize.bmp", suite + "ref/pal1.png", false);
}

TEST(BmpReader, EveryCorpusFileDecodesOrFailsCleanly) {
  // Outside the reference set only sanity can be asked: a decoded image has a sane size.
  int loaded = 0, refused = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(TALVON_TEST_DATA) + "/bmpsuite")) {
    if (entry.path().extension() != ".bmp") continue;
    Image32 image;
    if (!image.Load(host::GameFiles(), entry.path().string())) {
      ++refused;
      continue;
    }
    ++loaded;
    EXPECT_GT(image.GetWidth(), 0);
    EXPECT_LE(static_cast<long long>(image.GetWidth()) * image.GetHeight(), 4096 * 4096) << entry.path();
  }
  EXPECT_GT(loaded, 60);
  EXPECT_GT(refused, 15);
  // Known outcomes that follow from the rules: every good file loads; damaged run-length data, sizes
  // out of range, top-down run-length data, a cut file, and kinds that are not BMP pixels fail.
  Image32 image;
  const std::string suite = std::string(TALVON_TEST_DATA) + "/bmpsuite/";
  for (const auto& entry : std::filesystem::directory_iterator(suite + "g")) {
    EXPECT_TRUE(image.Load(host::GameFiles(), entry.path().string())) << entry.path();
  }
  for (const char* bad :
       {"b/reallybig.bmp", "b/badwidth.bmp", "b/rletopdown.bmp", "b/shortfile.bmp", "b/badbitcount.bmp", "b/badrle.bmp",
        "b/badrlebis.bmp", "b/badrleter.bmp", "b/badrle4.bmp", "b/badrle4bis.bmp", "b/badrle4ter.bmp", "q/rgba64.bmp",
        "q/rgb24jpeg.bmp", "q/rgb24png.bmp", "q/rgb24rle24.bmp", "q/pal1huffmsb.bmp"}) {
    EXPECT_FALSE(image.Load(host::GameFiles(), suite + bad)) << bad;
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
  ASSERT_TRUE(image.Load(host::GameFiles(), path));
  EXPECT_EQ(image.GetWidth(), 8192);
  EXPECT_EQ(image.GetPixel(8191, 8191), kOpaqueBlack);
}

}  // namespace
}  // namespace talvon
