#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "resources/ImageReaders.h"
#include "support/NetpbmImage.h"
#include "support/PcxWriter.h"
#include "support/PeakMemory.h"

namespace talvon {
namespace {

using test::EncodePcx;
using test::PcxFixture;
using test::PcxRuns;

bool Read(const PcxFixture& pcx, Image32& image) {
  const std::vector<uint8_t> bytes = EncodePcx(pcx);
  return ReadPcx(bytes.data(), bytes.size(), image);
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(PcxReader, OnePlaneUsesThePaletteAtTheEnd) {
  PcxFixture pcx;
  pcx.xmin = 10;
  pcx.xmax = 12;  // width 3
  pcx.ymin = 5;
  pcx.ymax = 6;            // height 2
  pcx.bytes_per_line = 4;  // one byte past the width, ignored
  pcx.palette = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}};
  pcx.palette.resize(256, RGBA{0, 0, 0, 255});
  pcx.palette[200] = {200, 201, 202, 255};
  pcx.encoded = Concat({PcxRuns({0, 1, 200, 9}), PcxRuns({2, 2, 2, 2})});
  Image32 image;
  ASSERT_TRUE(Read(pcx, image));
  ASSERT_EQ(image.GetWidth(), 3);
  ASSERT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{1, 2, 3, 255}));
  EXPECT_EQ(image.GetPixel(1, 0), (RGBA{4, 5, 6, 255}));
  EXPECT_EQ(image.GetPixel(2, 0), (RGBA{200, 201, 202, 255}));
  EXPECT_EQ(image.GetPixel(2, 1), (RGBA{7, 8, 9, 255}));
}

TEST(PcxReader, ThreePlanesAreRedGreenBlue) {
  PcxFixture pcx;
  pcx.xmax = 1;
  pcx.planes = 3;
  pcx.bytes_per_line = 3;  // odd, with a padding byte per plane
  pcx.encoded = PcxRuns({10, 11, 0, 20, 21, 0, 30, 31, 0});
  Image32 image;
  ASSERT_TRUE(Read(pcx, image));
  ASSERT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{10, 20, 30, 255}));
  EXPECT_EQ(image.GetPixel(1, 0), (RGBA{11, 21, 31, 255}));
}

TEST(PcxReader, BitPlanesAndAlpha) {
  // A 10 x 1 image in each kind; the 16-colour ones use the header's palette.
  struct Case {
    const char* name;
    uint8_t bits, planes;
    uint16_t bytes_per_line;
    std::vector<uint8_t> line;
    std::vector<RGBA> pixels;
  };
  std::vector<RGBA> sixteen(16);
  for (int i = 0; i < 16; ++i) sixteen[i] = RGBA{uint8_t(i * 16), uint8_t(i), uint8_t(255 - i), 255};
  auto c = [&](int i) { return sixteen[i]; };
  const RGBA w = kOpaqueWhite, b = kOpaqueBlack;
  const Case cases[] = {
      // Black and white whatever the header's palette holds.
      {"one_bit_one_plane", 1, 1, 2, {0xa5, 0xc0}, {w, b, w, b, b, w, b, w, w, w}},
      {"four_bits_one_plane_high_half_first",
       4,
       1,
       6,
       {0x01, 0x23, 0x45, 0x67, 0x89, 0xfe},
       {c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9)}},
      // Plane p holds bit p of each index: pixel 0 has all four set, pixel 1 only bit 1 ...
      {"one_bit_four_planes",
       1,
       4,
       2,
       {0x80, 0x00, 0xc0, 0x00, 0xa0, 0x00, 0x90, 0x40},
       {c(15), c(2), c(4), c(8), c(0), c(0), c(0), c(0), c(0), c(8)}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    PcxFixture pcx;
    pcx.xmax = 9;
    pcx.bits = t.bits;
    pcx.planes = t.planes;
    pcx.bytes_per_line = t.bytes_per_line;
    pcx.header_palette = sixteen;
    pcx.header_palette[0] = {255, 0, 0, 255};  // unused by one-bit files
    if (t.bits == 1 && t.planes == 1)
      pcx.header_palette[1] = {0, 255, 0, 255};
    else
      pcx.header_palette[0] = sixteen[0];
    pcx.encoded = PcxRuns(t.line);
    Image32 image;
    ASSERT_TRUE(Read(pcx, image));
    ASSERT_EQ(image.GetWidth(), 10);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(image.GetPixel(x, 0), t.pixels[x]) << x;
  }
  // Four planes of 8 bits: red, green, blue and alpha.
  PcxFixture rgba;
  rgba.xmax = 1;
  rgba.planes = 4;
  rgba.bytes_per_line = 2;
  rgba.encoded = PcxRuns({10, 11, 20, 21, 30, 31, 0, 200});
  Image32 image;
  ASSERT_TRUE(Read(rgba, image));
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{10, 20, 30, 0}));
  EXPECT_EQ(image.GetPixel(1, 0), (RGBA{11, 21, 31, 200}));
}

TEST(PcxReader, RunLengthDecoding) {
  // A 4 x 2 single-plane image, palette index i -> (i, i, i).
  struct Case {
    const char* name;
    std::vector<uint8_t> encoded;
    bool ok;
    std::vector<uint8_t> indices;  // 8 of them when ok
  };
  const Case cases[] = {
      {"literals_up_to_192", {0, 192, 191, 1, 2, 3, 4, 5}, true, {0, 192, 191, 1, 2, 3, 4, 5}},
      {"run_of_byte_above_192", {193, 200, 194, 201, 193, 7, 0xc4, 7}, true, {200, 201, 201, 7, 7, 7, 7, 7}},
      {"run_does_not_carry_over", {193, 200, 194, 201, 0xc4, 7, 0}, false, {}},
      {"run_cut_at_end_of_scanline", {0xc6, 9, 1, 2, 3, 4}, true, {9, 9, 9, 9, 1, 2, 3, 4}},
      {"data_ends_early", {1, 2, 3, 4, 5}, false, {}},
  };
  std::vector<RGBA> grey(256);
  for (int i = 0; i < 256; ++i) grey[i] = RGBA{uint8_t(i), uint8_t(i), uint8_t(i), 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcxFixture pcx;
    pcx.xmax = 3;
    pcx.ymax = 1;
    pcx.bytes_per_line = 4;
    pcx.palette = grey;
    pcx.encoded = c.encoded;
    Image32 image;
    ASSERT_EQ(Read(pcx, image), c.ok);
    if (!c.ok) continue;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.GetPixel(i % 4, i / 4).red, c.indices[i]) << i;
  }
}

TEST(PcxReader, RefusesBadFilesAndLeavesTheImage) {
  auto base = [] {
    PcxFixture pcx;
    pcx.xmax = 1;
    pcx.bytes_per_line = 2;
    pcx.encoded = {1, 2};
    return pcx;
  };
  std::vector<std::pair<const char*, PcxFixture>> cases;
  auto add = [&](const char* name, auto change) {
    PcxFixture pcx = base();
    change(pcx);
    cases.emplace_back(name, pcx);
  };
  add("xmax_below_xmin", [](PcxFixture& p) { p.xmin = 3; });
  add("ymax_below_ymin", [](PcxFixture& p) { p.ymin = 1; });
  add("two_planes", [](PcxFixture& p) { p.planes = 2; });
  add("four_planes_of_4_bits", [](PcxFixture& p) {
    p.planes = 4;
    p.bits = 4;
    p.encoded = {1, 2, 3, 4, 5, 6, 7, 8};
  });
  add("bytes_per_line_below_width", [](PcxFixture& p) {
    p.bytes_per_line = 1;
    p.encoded = {1, 2};
  });
  add("one_bit_line_below_width", [](PcxFixture& p) {
    p.xmax = 8;
    p.bits = 1;
    p.bytes_per_line = 1;
  });
  add("four_bit_line_below_width", [](PcxFixture& p) {
    p.xmax = 2;
    p.bits = 4;
    p.bytes_per_line = 1;
  });
  add("huge", [](PcxFixture& p) {
    p.xmax = p.ymax = 65535;
    p.bytes_per_line = 65535;
  });
  Image32 image(1, 1);
  image.SetPixel(0, 0, RGBA{1, 2, 3, 4});
  for (const auto& [name, pcx] : cases) EXPECT_FALSE(Read(pcx, image)) << name;
  const std::vector<uint8_t> whole = EncodePcx(base());
  Image32 decoded;
  ASSERT_TRUE(ReadPcx(whole.data(), whole.size(), decoded));
  // The marker byte before the palette is not checked, so a file cut by one
  // byte reads with its palette shifted; cutting into the scanlines fails.
  for (size_t size = 0; size + 1 < whole.size(); ++size) EXPECT_FALSE(ReadPcx(whole.data(), size, image)) << size;
  EXPECT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{1, 2, 3, 4}));
}

TEST(PcxReader, AShortFileClaimingALargeImageFailsBeforeAllocating) {
  // 8192 x 8192 from 1 KB of runs: the pixels would take 256 MiB, though the
  // runs decode to 16 KB.
  PcxFixture claim;
  claim.xmax = claim.ymax = 8191;
  claim.bytes_per_line = 8192;
  for (int i = 0; i < 256; ++i) claim.encoded.insert(claim.encoded.end(), {0xFF, 0});
  const std::vector<uint8_t> bytes = EncodePcx(claim);
  ASSERT_LT(bytes.size(), 2048u);
  Image32 image(1, 1);
  const long growth = test::PeakGrowthKilobytes([&] { ReadPcx(bytes.data(), bytes.size(), image); });
  EXPECT_GE(growth, 0);
  EXPECT_LT(growth, 16 * 1024);
  EXPECT_FALSE(ReadPcx(bytes.data(), bytes.size(), image));
  EXPECT_EQ(image.GetWidth(), 1);
}

TEST(PcxReader, CorpusMatchesReferences) {
  const std::string dir = std::string(TALVON_TEST_DATA) + "/pcx/";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "generated-netpbm")) {
    if (entry.path().extension() != ".pcx") continue;
    SCOPED_TRACE(entry.path().string());
    std::string ref = entry.path().string();
    ref.replace(ref.size() - 4, 4, ".ref.ppm");
    Image32 expected, image;
    ASSERT_TRUE(test::LoadNetpbm(ref, expected));
    ASSERT_TRUE(image.Load(host::GameFiles(), entry.path().string()));
    ASSERT_EQ(image.GetWidth(), expected.GetWidth());
    ASSERT_EQ(image.GetHeight(), expected.GetHeight());
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i) {
      ASSERT_EQ(image.GetPixels()[i], expected.GetPixels()[i]) << i;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 6);
  // An odd stride of 371 bytes, decoded by another reader.
  Image32 image, ref;
  ASSERT_TRUE(image.Load(host::GameFiles(), dir + "pillow/odd_stride.pcx"));
  ASSERT_TRUE(ref.Load(host::GameFiles(), dir + "pillow/odd_stride.pillow-ref.png"));
  ASSERT_EQ(image.GetWidth(), ref.GetWidth());
  ASSERT_EQ(image.GetHeight(), ref.GetHeight());
  for (int i = 0; i < ref.GetWidth() * ref.GetHeight(); ++i) ASSERT_EQ(image.GetPixels()[i], ref.GetPixels()[i]) << i;
  // One plane of one bit, decoded by another reader.
  ASSERT_TRUE(image.Load(host::GameFiles(), dir + "pillow/pil184.pcx"));
  ASSERT_TRUE(ref.Load(host::GameFiles(), dir + "pillow/pil184.pillow-ref.png"));
  ASSERT_EQ(image.GetWidth(), ref.GetWidth());
  ASSERT_EQ(image.GetHeight(), ref.GetHeight());
  for (int i = 0; i < ref.GetWidth() * ref.GetHeight(); ++i) ASSERT_EQ(image.GetPixels()[i], ref.GetPixels()[i]) << i;
  // Four planes of one bit: its pixel has bits 0 and 1 set, and the header's only colour is entry 3,
  // red (as ImageMagick shows it; the Pillow reference beside it takes the planes in the other order).
  ASSERT_TRUE(image.Load(host::GameFiles(), dir + "pillow/p_4_planes.pcx"));
  ASSERT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), (RGBA{255, 0, 0, 255}));
  // A fuzz case, and an 8-bit file whose lines are narrower than the image.
  for (const char* bad : {"ossfuzz-4836216264589312.pcx", "01r_00.pcx"}) {
    EXPECT_FALSE(image.Load(host::GameFiles(), dir + "pillow/" + bad)) << bad;
  }
}

}  // namespace
}  // namespace talvon
