/*
 * Checks a window style from file bytes to pixels: Read turns bytes into nine parts, Load also
 * makes driver images of them, and DrawWindow tiles and places those images. The read tests work
 * on bytes in memory, while the fixture's tests go through files in a temporary directory and
 * inspect the driver calls and pixels recorded. Each part has one solid colour of its own, so a
 * single pixel tells which part it came from. Drawing tests clear the record after loading a good
 * style, so what they count comes from DrawWindow alone.
 */
#include "resources/WindowStyle.h"
#include "platform/host/GameFiles.h"

#include <climits>
#include <map>

#include <gtest/gtest.h>

#include "platform/VideoDriver.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"
#include "support/WindowStyleWriter.h"

namespace talvon {
namespace {

// For what is only read, never drawn: no driver makes its images.
const VideoDriver kNoDriver;

using test::EncodeWindowStyle;
using test::SizedWindowStyle;
using test::SolidPart;
using test::TempDir;
using test::WindowStyleFixture;

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Adding 1 keeps red above zero, so even part 0 differs from the black of an empty frame; the
// background, part 8, has red 9.
RGBA PartColor(int part) { return RGBA{static_cast<uint8_t>(part + 1), 0, 0, 255}; }

// Version 1: nine edge x edge parts, part i of colour PartColor(i).
WindowStyleFixture Version1(uint8_t edge) {
  WindowStyleFixture style;
  style.version = 1;
  style.edge_size = edge;
  for (int i = 0; i < 9; ++i) style.parts[i] = SolidPart(edge, edge, PartColor(i));
  return style;
}

// 8 x 8 corners and edges around a 16 x 16 background.
WindowStyleFixture Framed() {
  return SizedWindowStyle({{{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {16, 16}}});
}

// Each call starts a new reader at the first byte, so one style can be read into repeatedly.
bool ReadBytes(WindowStyle& style, const std::vector<uint8_t>& bytes) {
  host::ByteReader reader(bytes);
  return style.Read(reader);
}

TEST(WindowStyleReadTest, Version1PartsAreEdgeSquaresAfterTheHeader) {
  const std::vector<uint8_t> bytes = EncodeWindowStyle(Version1(8));
  // A 64-byte header, then 8 * 8 pixels of 4 bytes, 256 bytes for each part.
  ASSERT_EQ(bytes.size(), 64u + 9 * 256);
  WindowStyle style(kNoDriver);
  ASSERT_TRUE(ReadBytes(style, bytes));
  for (int i = 0; i < WindowStyle::kPartCount; ++i) {
    const Image32& part = style.GetPart(static_cast<WindowStyle::Part>(i));
    EXPECT_EQ(part.GetWidth(), 8);
    EXPECT_EQ(part.GetHeight(), 8);
    // The last pixel shows that the part was read to its end; a wrong offset would bring in a
    // neighbour's colour.
    EXPECT_EQ(part.GetPixel(7, 7), PartColor(i));
  }
}

TEST(WindowStyleReadTest, Version2PartsHaveTheirOwnSizes) {
  WindowStyle style(kNoDriver);
  ASSERT_TRUE(ReadBytes(style, EncodeWindowStyle(SizedWindowStyle(
                                   {{{4, 4}, {1, 6}, {5, 5}, {6, 1}, {2, 3}, {1, 1}, {3, 2}, {7, 1}, {9, 9}}}))));
  EXPECT_EQ(style.GetPart(WindowStyle::kTop).GetHeight(), 6);
  EXPECT_EQ(style.GetPart(WindowStyle::kLowerRight).GetWidth(), 2);
  EXPECT_EQ(style.GetPart(WindowStyle::kLowerRight).GetHeight(), 3);
  EXPECT_EQ(style.GetPart(WindowStyle::kBackground).GetPixel(8, 8), PartColor(8));
}

// The width is what tells the styles apart: the failing inputs use the same background colour, but
// theirs is 2, 4 or 16 wide, not 8.
void ExpectStillVersion1(const WindowStyle& style) {
  EXPECT_EQ(style.GetPart(WindowStyle::kBackground).GetWidth(), 8);
  EXPECT_EQ(style.GetPart(WindowStyle::kBackground).GetPixel(0, 0), PartColor(8));
}

TEST(WindowStyleReadTest, WrongHeaderOrEarlyEndFailsAndKeepsTheParts) {
  std::vector<std::vector<uint8_t>> bad;
  // Byte 4 holds the version, here set to 3 and 0, and byte 0 begins the header's signature.
  for (auto [offset, value] : {std::pair<size_t, uint8_t>{4, 3}, {4, 0}, {0, 'x'}}) {
    bad.push_back(EncodeWindowStyle(Version1(4)));
    bad.back()[offset] = value;
  }
  for (const WindowStyleFixture& fixture : {Version1(2), Framed()}) {
    const std::vector<uint8_t> whole = EncodeWindowStyle(fixture);
    // Every proper prefix, from no bytes to all but the last. Version1(2) is 64 + 9 * 16 = 208
    // bytes long, so it gives the lengths 0 to 207.
    for (size_t size = 0; size < whole.size(); ++size) bad.emplace_back(whole.begin(), whole.begin() + size);
  }
  for (const std::vector<uint8_t>& bytes : bad) {
    SCOPED_TRACE(bytes.size());
    WindowStyle style(kNoDriver);
    // A good read comes first so that the failing one has parts to keep.
    ASSERT_TRUE(ReadBytes(style, EncodeWindowStyle(Version1(8))));
    EXPECT_FALSE(ReadBytes(style, bytes));
    ExpectStillVersion1(style);
  }
}

TEST(WindowStyleReadTest, HugePartSizesFailAtOnce) {
  std::vector<uint8_t> bytes = EncodeWindowStyle(Framed());
  // The first part's width and height follow the header. At 4 bytes a pixel this size claims about
  // 17 GB, far more than the bytes that remain.
  bytes[64] = bytes[65] = bytes[66] = bytes[67] = 0xFF;  // a 65535 x 65535 first part
  WindowStyle style(kNoDriver);
  EXPECT_FALSE(ReadBytes(style, bytes));
}

class WindowStyleTest : public ::testing::Test {
 protected:
  bool Load(const WindowStyleFixture& fixture) {
    return style_.Load(host::GameFiles(), dir_.Write("style.rws", AsText(EncodeWindowStyle(fixture))));
  }
  // The number BlitImage logs as its first argument. Look it up after Load, which replaces the
  // images.
  long long Id(WindowStyle::Part part) const { return video_.ImageId(style_.GetImage(part)); }

  // The positions each image was blitted at, by image id.
  std::map<long long, std::vector<std::pair<long long, long long>>> Blits() const {
    // Positions stay in call order, so [0] is a part's first tile and back() its last.
    std::map<long long, std::vector<std::pair<long long, long long>>> blits;
    for (const DriverCall& call : video_.CallsNamed("BlitImage"))
      blits[call.args[0]].push_back({call.args[1], call.args[2]});
    return blits;
  }
  std::vector<std::string> Clips() const {
    std::vector<std::string> clips;
    for (const DriverCall& call : video_.CallsNamed("SetClippingRectangle")) clips.push_back(ToString(call));
    return clips;
  }

  // The style is declared last and so destroyed first, while the driver that its images belong to
  // still exists.
  RecordingVideo video_;
  TempDir dir_;
  WindowStyle style_{video_.Table()};
};

TEST_F(WindowStyleTest, LoadMakesNineImages) {
  ASSERT_TRUE(Load(Framed()));
  EXPECT_EQ(video_.CountNamed("CreateImage"), 9u);
  for (int i = 0; i < WindowStyle::kPartCount; ++i) {
    const auto part = static_cast<WindowStyle::Part>(i);
    EXPECT_EQ(video_.ImagePixels(style_.GetImage(part)), std::vector<RGBA>(i == 8 ? 256 : 64, PartColor(i)));
  }
}

// Unlike a failed Read, which keeps the parts, a failed Load leaves no images. The three paths
// cover an image the driver refuses, a version Read rejects and a file that isn't there.
TEST_F(WindowStyleTest, FailedLoadDropsTheImagesItHeld) {
  const int before = video_.LiveImages();
  WindowStyleFixture too_wide = Framed();
  too_wide.parts[5] = SolidPart(40000, 1, PartColor(5));  // more than the driver makes
  std::vector<uint8_t> version3 = EncodeWindowStyle(Version1(4));
  version3[4] = 3;
  for (const std::string& path : {dir_.Write("wide.rws", AsText(EncodeWindowStyle(too_wide))),
                                  dir_.Write("v3.rws", AsText(version3)), dir_ / "missing.rws"}) {
    SCOPED_TRACE(path);
    // Reloaded on each pass, since the failure before it left nothing to drop.
    ASSERT_TRUE(Load(Framed()));
    EXPECT_EQ(video_.LiveImages(), before + 9);
    EXPECT_FALSE(style_.Load(host::GameFiles(), path));
    EXPECT_EQ(video_.LiveImages(), before);
    for (int i = 0; i < WindowStyle::kPartCount; ++i)
      EXPECT_EQ(style_.GetImage(static_cast<WindowStyle::Part>(i)), nullptr);
  }
}

TEST_F(WindowStyleTest, DestructionReleasesTheImages) {
  const int before = video_.LiveImages();
  {
    WindowStyle style(video_.Table());
    ASSERT_TRUE(style.Load(host::GameFiles(), dir_.Write("a.rws", AsText(EncodeWindowStyle(Version1(2))))));
    EXPECT_EQ(video_.LiveImages(), before + 9);
  }
  EXPECT_EQ(video_.LiveImages(), before);
}

TEST_F(WindowStyleTest, DrawWindowTilesEdgesAndBackgroundAndPlacesCorners) {
  ASSERT_TRUE(Load(Framed()));
  video_.Clear();
  EXPECT_TRUE(style_.DrawWindow(10, 10, 100, 50));

  // The rectangle passed to DrawWindow is the inside; the frame lies around it. Comparing whole
  // vectors also fixes the order, with the caller's clip restored last.
  EXPECT_EQ(Clips(), (std::vector<std::string>{
                         "SetClippingRectangle(10, 10, 100, 50)",  // background
                         "SetClippingRectangle(10, 2, 100, 8)",    // top
                         "SetClippingRectangle(10, 60, 100, 8)",   // bottom
                         "SetClippingRectangle(2, 10, 8, 50)",     // left
                         "SetClippingRectangle(110, 10, 8, 50)",   // right
                         "SetClippingRectangle(0, 0, 320, 240)",   // the caller's, restored
                     }));
  auto blits = Blits();
  std::vector<std::pair<long long, long long>> background;
  // 100 / 16 + 1 = 7 columns and 50 / 16 + 1 = 4 rows, drawn column by column. The last column
  // starts at 106 and would reach 122, but the clip ends it at 110.
  for (int c = 0; c < 7; ++c) {
    for (int r = 0; r < 4; ++r) background.push_back({10 + 16 * c, 10 + 16 * r});
  }
  EXPECT_EQ(blits[Id(WindowStyle::kBackground)], background);
  // 100 / 8 + 1 = 13 tiles, the last at 10 + 12 * 8 = 106.
  EXPECT_EQ(blits[Id(WindowStyle::kTop)].size(), 13u);
  EXPECT_EQ(blits[Id(WindowStyle::kTop)].back(), (std::pair<long long, long long>{106, 2}));
  EXPECT_EQ(blits[Id(WindowStyle::kBottom)].size(), 13u);
  EXPECT_EQ(blits[Id(WindowStyle::kBottom)][0], (std::pair<long long, long long>{10, 60}));
  // 50 / 8 + 1 = 7 tiles, the last at 10 + 6 * 8 = 58, cut off at 60.
  EXPECT_EQ(blits[Id(WindowStyle::kLeft)].size(), 7u);
  EXPECT_EQ(blits[Id(WindowStyle::kLeft)].back(), (std::pair<long long, long long>{2, 58}));
  EXPECT_EQ(blits[Id(WindowStyle::kRight)].size(), 7u);
  EXPECT_EQ(blits[Id(WindowStyle::kRight)][0], (std::pair<long long, long long>{110, 10}));
  using Positions = std::vector<std::pair<long long, long long>>;
  EXPECT_EQ(blits[Id(WindowStyle::kUpperLeft)], (Positions{{2, 2}}));
  EXPECT_EQ(blits[Id(WindowStyle::kUpperRight)], (Positions{{110, 2}}));
  EXPECT_EQ(blits[Id(WindowStyle::kLowerRight)], (Positions{{110, 60}}));
  EXPECT_EQ(blits[Id(WindowStyle::kLowerLeft)], (Positions{{2, 60}}));

  // In the frame: the tiles stop at the inside rectangle's edges.
  EXPECT_EQ(video_.Pixel(109, 59), PartColor(WindowStyle::kBackground));
  EXPECT_EQ(video_.Pixel(110, 30), PartColor(WindowStyle::kRight));
  EXPECT_EQ(video_.Pixel(117, 67), PartColor(WindowStyle::kLowerRight));
  // The first column right of the frame, 110 + 8, and below it the first row under the frame, 60 +
  // 8, stay untouched.
  EXPECT_EQ(video_.Pixel(118, 30), kOpaqueBlack);
  EXPECT_EQ(video_.Pixel(50, 68), kOpaqueBlack);
}

TEST_F(WindowStyleTest, EachCornerIsPlacedByItsOwnSize) {
  // Sizes run clockwise from the upper-left corner, with the background last.
  ASSERT_TRUE(Load(SizedWindowStyle({{{4, 4}, {8, 3}, {5, 6}, {2, 8}, {7, 3}, {8, 5}, {3, 7}, {6, 8}, {16, 16}}})));
  video_.Clear();
  style_.DrawWindow(10, 10, 100, 50);
  auto blits = Blits();
  using Positions = std::vector<std::pair<long long, long long>>;
  // Corners move out by their own size: the upper left to 10 - 4 = 6, the upper right up to 10 - 6
  // = 4, the lower left to 10 - 3 = 7. The lower right starts at the inside's end, whatever its
  // size.
  EXPECT_EQ(blits[Id(WindowStyle::kUpperLeft)], (Positions{{6, 6}}));
  EXPECT_EQ(blits[Id(WindowStyle::kUpperRight)], (Positions{{110, 4}}));
  EXPECT_EQ(blits[Id(WindowStyle::kLowerRight)], (Positions{{110, 60}}));
  EXPECT_EQ(blits[Id(WindowStyle::kLowerLeft)], (Positions{{7, 60}}));
  EXPECT_EQ(blits[Id(WindowStyle::kTop)][0], (std::pair<long long, long long>{10, 7}));
  EXPECT_EQ(blits[Id(WindowStyle::kLeft)][0], (std::pair<long long, long long>{4, 10}));
  EXPECT_EQ(blits[Id(WindowStyle::kRight)].size(), 50u / 8 + 1);
}

TEST_F(WindowStyleTest, CallersClipIsRestoredAndClipsTheCorners) {
  ASSERT_TRUE(Load(Framed()));
  video_.Clear();
  // A clip smaller than the frame shows that DrawWindow restores the clip it found, not the full
  // screen. It ends at x = 100, before the right-hand corners at 110.
  video_.Table().SetClippingRectangle(0, 0, 100, 100);
  style_.DrawWindow(10, 10, 100, 50);
  int x, y, w, h;
  video_.Table().GetClippingRectangle(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 100, 100}));
  EXPECT_EQ(video_.Pixel(5, 5), PartColor(WindowStyle::kUpperLeft));
  EXPECT_EQ(video_.Pixel(112, 5), kOpaqueBlack);                     // upper-right corner, outside the caller's clip
  EXPECT_EQ(video_.Pixel(112, 20), PartColor(WindowStyle::kRight));  // edges use their own clip
}

TEST_F(WindowStyleTest, PartsOfNoSizeAreNotTiled) {
  WindowStyleFixture fixture = Framed();
  // One part lacks width and the other height, since either would leave tiling with a step of
  // zero. Load still accepts them.
  fixture.parts[WindowStyle::kTop] = SolidPart(0, 8, PartColor(1));
  fixture.parts[WindowStyle::kBackground] = SolidPart(16, 0, PartColor(8));
  ASSERT_TRUE(Load(fixture));
  video_.Clear();
  EXPECT_TRUE(style_.DrawWindow(10, 10, 100, 50));
  auto blits = Blits();
  // Uses count because blits[] would insert an empty entry for a missing id.
  EXPECT_EQ(blits.count(Id(WindowStyle::kTop)), 0u);
  EXPECT_EQ(blits.count(Id(WindowStyle::kBackground)), 0u);
  EXPECT_EQ(blits[Id(WindowStyle::kBottom)].size(), 13u);
  EXPECT_EQ(blits[Id(WindowStyle::kUpperLeft)].size(), 1u);
}

// Covers a style never loaded and one whose load failed. Having nothing to draw counts as success,
// and the clip isn't touched either.
TEST_F(WindowStyleTest, StyleWithoutImagesDrawsNothing) {
  EXPECT_TRUE(style_.DrawWindow(10, 10, 100, 50));
  std::vector<uint8_t> bad = EncodeWindowStyle(Framed());
  bad.pop_back();
  EXPECT_FALSE(style_.Load(host::GameFiles(), dir_.Write("short.rws", AsText(bad))));
  EXPECT_TRUE(style_.DrawWindow(10, 10, 100, 50));
  EXPECT_EQ(video_.CountNamed("BlitImage"), 0u);
  EXPECT_EQ(video_.CountNamed("SetClippingRectangle"), 0u);
}

TEST_F(WindowStyleTest, HugeWindowsCostOnlyTheVisibleTiles) {
  ASSERT_TRUE(Load(Framed()));
  video_.Clear();
  // Tiling the whole width would take over 134 million columns, so tiles off the screen have to be
  // skipped by arithmetic.
  EXPECT_TRUE(style_.DrawWindow(0, 0, INT_MAX, INT_MAX));
  // The background covers the 320 x 240 screen: 20 x 15 tiles of 16 x 16.
  EXPECT_EQ(Blits()[Id(WindowStyle::kBackground)].size(), 20u * 15);
  EXPECT_EQ(video_.Pixel(319, 239), PartColor(WindowStyle::kBackground));

  video_.Clear();
  // The first window ends at -1, just short of the screen; the second's far edges overflow an int;
  // the third has negative sizes. The bound on blits is loose because only runaway tiling matters
  // here.
  EXPECT_TRUE(style_.DrawWindow(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_TRUE(style_.DrawWindow(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
  EXPECT_TRUE(style_.DrawWindow(0, 0, -100, -100));
  EXPECT_LT(video_.CountNamed("BlitImage"), 1000u);
}

}  // namespace
}  // namespace talvon
