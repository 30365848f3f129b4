/*
 * Exercises an image class through its public calls: construction, copying, resizing, clearing,
 * flipping, pixel writes and loading from disk. The loading tests write small BMP files to a
 * temporary directory and load them into an image that already holds one marker pixel, so a
 * refused load is recognised by that pixel surviving. The final test sends loaded pixels to a
 * recording driver, whose trace shows which driver calls were made.
 */
#include "platform/host/GameFiles.h"
#include "resources/Image32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/VideoDriver.h"
#include "support/BmpWriter.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::BmpFixture;
using test::TempDir;

constexpr RGBA kRed{255, 0, 0, 255};
// Four different channel values, so that swapped channels or a changed alpha show up in a
// comparison.
constexpr RGBA kMarker{1, 2, 3, 4};

// Building the string from an iterator range keeps the zero bytes that binary files contain.
std::string WriteBytes(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

// A 2 x 1 24-bit BMP: red, then blue.
std::vector<uint8_t> TwoPixelBmp() {
  BmpFixture bmp;
  bmp.width = 2;
  // BMP stores blue, green, red: {0, 0, 255} is the red pixel and {255, 0, 0} the blue one.
  bmp.data = test::BmpRows({{0, 0, 255, 255, 0, 0}});
  return test::EncodeBmp(bmp);
}

Image32 MarkedImage() {
  Image32 image(1, 1);
  image.SetPixel(0, 0, kMarker);
  return image;
}

TEST(Image32, ConstructedSizedIsTransparentBlackAndCopiesDeeply) {
  Image32 image(3, 2);
  ASSERT_EQ(image.GetWidth(), 3);
  ASSERT_EQ(image.GetHeight(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image.GetPixel(x, y), (RGBA{0, 0, 0, 0}));
  Image32 copy(image);
  copy.SetPixel(1, 1, kRed);
  EXPECT_EQ(image.GetPixel(1, 1), (RGBA{0, 0, 0, 0}));
  EXPECT_EQ(copy.GetPixel(1, 1), kRed);
  EXPECT_TRUE(Image32().IsEmpty());
}

// During construction the base class can't reach this override, so the list holds later Resize
// calls only.
class SizeRecorder : public Image32 {
 public:
  using Image32::Image32;
  std::vector<std::pair<int, int>> resizes;

 protected:
  void OnResize(int old_width, int old_height) override {
    // The notification comes after the pixels have their new size.
    EXPECT_FALSE(IsEmpty());
    resizes.emplace_back(old_width, old_height);
  }
};

TEST(Image32, ResizeKeepsTopLeftFillsOpaqueBlackThenNotifies) {
  SizeRecorder image(2, 2);
  image.SetPixel(0, 0, kRed);
  image.SetPixel(1, 1, kMarker);
  // Counted row by row, (1, 1) is pixel 3 at width 2 but pixel 4 at width 3, so rows must be moved
  // and not just appended to.
  image.Resize(3, 3);
  EXPECT_EQ(image.GetPixel(0, 0), kRed);
  EXPECT_EQ(image.GetPixel(1, 1), kMarker);
  EXPECT_EQ(image.GetPixel(1, 0), (RGBA{0, 0, 0, 0}));  // old pixel, kept
  EXPECT_EQ(image.GetPixel(2, 0), kOpaqueBlack);
  EXPECT_EQ(image.GetPixel(0, 2), kOpaqueBlack);
  EXPECT_EQ(image.GetPixel(2, 2), kOpaqueBlack);
  // The second notification carries {3, 3}, the size before this call.
  image.Resize(1, 2);
  EXPECT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), kRed);
  EXPECT_EQ(image.resizes, (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}}));
}

TEST(Image32, ClearAndFlipVertical) {
  // Odd heights have a middle row that stays put: at height 3 the reds 0, 1, 2 become 2, 1, 0.
  for (int height : {1, 2, 3, 4}) {
    Image32 image(2, height);
    for (int y = 0; y < height; ++y) image.SetPixel(0, y, RGBA{uint8_t(y), 0, 0, 255});
    image.FlipVertical();
    for (int y = 0; y < height; ++y) EXPECT_EQ(image.GetPixel(0, y).red, height - 1 - y) << height;
    image.Clear();
    for (int y = 0; y < height; ++y) EXPECT_EQ(image.GetPixel(1, y), kOpaqueBlack);
  }
}

TEST(Image32, SetPixelOutsideDoesNothing) {
  Image32 image(2, 2);
  // One step past each edge, then a pair whose pixel offset would overflow an int.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT32_MIN, INT32_MAX}}) image.SetPixel(x, y, kRed);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(image.GetPixel(x, y), (RGBA{0, 0, 0, 0}));
}

TEST(Image32, LoadChoosesTheReaderByExtensionIgnoringCase) {
  TempDir dir;
  const std::vector<uint8_t> bmp = TwoPixelBmp();
  struct Case {
    const char* name;
    bool loads;
  };
  // The bytes are the same valid BMP for each name, so the name alone decides. Only the last
  // extension counts, and it needs its dot.
  for (const Case& c : {Case{"a.bmp", true},
                        {"a.BMP", true},
                        {"a.dib", true},
                        {"a.DiB", true},
                        {"a.bmp.bak", false},
                        {"a.pcx", false},
                        {"a.png", false},
                        {"abmp", false},
                        {"a.bm", false}}) {
    Image32 image = MarkedImage();
    EXPECT_EQ(image.Load(host::GameFiles(), WriteBytes(dir, c.name, bmp)), c.loads) << c.name;
    if (c.loads) {
      ASSERT_EQ(image.GetWidth(), 2);
      EXPECT_EQ(image.GetPixel(0, 0), kRed);
      EXPECT_EQ(image.GetPixel(1, 0), (RGBA{0, 0, 255, 255}));
    } else {
      ASSERT_EQ(image.GetWidth(), 1);  // untouched
      EXPECT_EQ(image.GetPixel(0, 0), kMarker);
    }
  }
  // A PNG named in capitals; and the same file with a name that merely contains .png.
  const std::string png = std::string(TALVON_TEST_DATA) + "/pngsuite/full/basn2c08.png";
  std::filesystem::copy_file(png, dir / "UPPER.PNG");
  std::filesystem::copy_file(png, dir / "x.png.bak");
  // One image serves all the remaining loads: after the PNG makes it 32 wide, the failures must
  // leave that width.
  Image32 image = MarkedImage();
  EXPECT_TRUE(image.Load(host::GameFiles(), dir / "UPPER.PNG"));
  EXPECT_EQ(image.GetWidth(), 32);
  EXPECT_FALSE(image.Load(host::GameFiles(), dir / "x.png.bak"));
  EXPECT_EQ(image.GetWidth(), 32);
  EXPECT_FALSE(image.Load(host::GameFiles(), "bmp"));
  EXPECT_FALSE(image.Load(host::GameFiles(), dir / "missing.bmp"));
  EXPECT_EQ(image.GetWidth(), 32);
}

TEST(LoadImageHandle, HandsTheLoadedPixelsToTheDriver) {
  TempDir dir;
  RecordingVideo video;
  const ImageHandle image = LoadImageHandle(video.Table(), host::GameFiles(), WriteBytes(dir, "a.bmp", TwoPixelBmp()));
  ASSERT_NE(image, nullptr);
  // The arguments are width, height and the new image's id.
  EXPECT_EQ(video.Trace(), "CreateImage(2, 1, 1)");
  EXPECT_EQ(video.ImagePixels(image), (std::vector<RGBA>{kRed, {0, 0, 255, 255}}));
  video.Clear();
  // Two bytes carry the signature but no header. The empty trace below shows that a failed load
  // makes no driver image.
  EXPECT_EQ(LoadImageHandle(video.Table(), host::GameFiles(), WriteBytes(dir, "b.bmp", {'B', 'M'})), nullptr);
  EXPECT_EQ(LoadImageHandle(video.Table(), host::GameFiles(), dir / "a.txt"), nullptr);
  EXPECT_EQ(video.Trace(), "");
  video.Table().DestroyImage(image);
}

}  // namespace
}  // namespace talvon
