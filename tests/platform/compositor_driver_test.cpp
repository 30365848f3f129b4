// The compositor shared by the software and recording drivers, driven through
// the recording driver's entry points and checked pixel by pixel against a
// plain model of each operation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/VideoDriver.h"
#include "support/RecordingDriver.h"

namespace talvon {
namespace {

// Half-open: a rectangle covers x up to but not including x + width, so a width or height of 0
// covers nothing.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

constexpr int kW = 320;
constexpr int kH = 240;

// The blend the drivers promise: the exact weighted mean, to the nearest
// integer (with 255 as the divisor no value falls half-way).
uint8_t Mix(int src, int dst, int a) { return static_cast<uint8_t>(std::lround((src * a + dst * (255 - a)) / 255.0)); }
// The result's alpha is 255 whatever the source's, because the frame itself stays opaque.
RGBA Over(RGBA src, RGBA dst) {
  return RGBA{Mix(src.red, dst.red, src.alpha), Mix(src.green, dst.green, src.alpha),
              Mix(src.blue, dst.blue, src.alpha), 255};
}

// The products wrap at 256, which is fine: what matters is that neighbouring pixels differ (red by
// 7 per column, green by 5 per row), so a drawing shifted by one pixel shows up as wrong.
RGBA Background(int x, int y) {
  return RGBA{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x + y), 255};
}

// A sprite as games have them, 40 x 24: transparent margins, an opaque body,
// a soft edge, runs too short to be worth a span of their own, an opaque row.
constexpr int kSpriteW = 40;
constexpr int kSpriteH = 24;
// Transparent pixels carry a colour too. A blend must hide it, while an opaque DirectBlit must
// show it, so the same block serves both checks.
RGBA SpritePixel(int x, int y) {
  uint8_t a = 0;
  // Tested before the columns, so that row 3 is opaque across the margins as well. In the other
  // rows columns 0-4, 18-20 and 34-39 stay transparent, and the soft edge at 21-29 has alpha 100
  // to 123.
  if (y == 3)
    a = 255;
  else if (x >= 5 && x < 18)
    a = 255;
  else if (x >= 21 && x < 30)
    a = static_cast<uint8_t>(100 + y);
  else if (x >= 30 && x < 34)
    a = 255;
  return RGBA{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 10), static_cast<uint8_t>(200 - x), a};
}
// A glyph, 7 x 13: empty rows above and below, transparent holes and margins,
// an opaque stem, and a row that shows to its right edge.
constexpr int kGlyphW = 7;
constexpr int kGlyphH = 13;
RGBA GlyphPixel(int x, int y) {
  uint8_t a = 0;
  // Row 11 is the last one that shows; row 12 is empty. A glyph placed at kH - 12 therefore has
  // row 11 on frame row 239 and its empty row just below the frame.
  if (y == 11)
    a = 200;
  else if (y >= 2 && y <= 10 && x == 3)
    a = 255;
  else if (y >= 2 && y <= 10 && (x + y) % 3 != 0)
    a = static_cast<uint8_t>(x * 37 + y * 11);
  // The alpha above may wrap: at x = 6, y = 10 it is 222 + 110 = 332, stored as 76. The expected
  // pixels come from this same function, so the wrap does no harm.
  return RGBA{static_cast<uint8_t>(x * 30), static_cast<uint8_t>(255 - y * 9), static_cast<uint8_t>(x * y), a};
}
// Lays the pixels out row by row, so pixel (x, y) is at index y * w + x. The models below index
// their blocks in the same way.
std::vector<RGBA> Pixels(int w, int h, RGBA (*pixel)(int, int)) {
  std::vector<RGBA> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(pixel(x, y));
  return out;
}

// Gives each test a fresh recording driver with a kW x kH frame. A test paints a known background,
// draws through the driver's table, and compares the whole frame with a model, so that stray
// pixels are caught as well as missing ones.
class CompositorTest : public testing::Test {
 protected:
  // The blit obeys the current clip. Callers must set the clip to the full frame first, or old
  // pixels stay outside it.
  void PaintBackground() {
    const std::vector<RGBA> bg = Pixels(kW, kH, Background);
    video_.Table().DirectBlit(0, 0, kW, kH, bg.data(), kBlitOpaque);
  }
  // Every frame pixel against the model: inside the clip and the drawn
  // rectangle, expected(x, y) with image coordinates; elsewhere the background.
  template <typename Expected>
  void ExpectFrame(Rect clip, Rect drawn, Expected expected) {
    const std::vector<RGBA> frame = video_.FramePixels();
    // A failed ASSERT leaves only this helper and the calling test goes on, but it does keep the
    // loop below from indexing past a frame of the wrong size.
    ASSERT_EQ(frame.size(), static_cast<size_t>(kW * kH));
    int wrong = 0;
    // Stops after five wrong pixels, since one clipping mistake could otherwise report thousands.
    for (int y = 0; y < kH && wrong < 5; ++y) {
      for (int x = 0; x < kW && wrong < 5; ++x) {
        const bool in_clip = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
        // Compared as long long because some places are near INT_MAX: INT_MAX - 5 plus a width of
        // 40 doesn't fit an int.
        const bool in_drawn = static_cast<long long>(x) >= drawn.x &&
                              static_cast<long long>(x) < static_cast<long long>(drawn.x) + drawn.width &&
                              static_cast<long long>(y) >= drawn.y &&
                              static_cast<long long>(y) < static_cast<long long>(drawn.y) + drawn.height;
        // The model is called only for pixels inside the drawn rectangle, so it may index its
        // block without a bounds check. Any pixel outside must be untouched background.
        const RGBA want = in_clip && in_drawn ? expected(x - drawn.x, y - drawn.y, Background(x, y)) : Background(x, y);
        const RGBA got = frame[static_cast<size_t>(y) * kW + x];
        if (got != want) {
          ++wrong;
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << testing::PrintToString(got) << ", want "
                        << testing::PrintToString(want);
        }
      }
    }
  }

  RecordingVideo video_{kW, kH};
};

struct PlaceCase {
  Rect clip_set;  // as passed to SetClippingRectangle
  Rect clip;      // what it becomes: intersected with the screen
  int x, y;
};

// The intersection is worked out by hand. For example, {-10, -10, 40, 30} spans columns -10 to 29
// and rows -10 to 19, which leaves {0, 0, 30, 20}. When either size comes to nothing, both are
// reported as 0.
const PlaceCase kPlaces[] = {
    {{0, 0, kW, kH}, {0, 0, kW, kH}, 10, 10},                 // inside
    {{0, 0, kW, kH}, {0, 0, kW, kH}, -7, 5},                  // off the left edge
    {{0, 0, kW, kH}, {0, 0, kW, kH}, 5, -9},                  // off the top
    {{0, 0, kW, kH}, {0, 0, kW, kH}, 300, 100},               // off the right
    {{0, 0, kW, kH}, {0, 0, kW, kH}, 100, 230},               // off the bottom
    {{0, 0, kW, kH}, {0, 0, kW, kH}, -20, -10},               // off a corner
    {{0, 0, kW, kH}, {0, 0, kW, kH}, 290, 225},               // off the other corner
    {{0, 0, kW, kH}, {0, 0, kW, kH}, kW - kGlyphW, kH - 12},  // a glyph's last shown row on the frame's last
    {{0, 0, kW, kH}, {0, 0, kW, kH}, -100, -100},             // wholly outside
    {{0, 0, kW, kH}, {0, 0, kW, kH}, kW, 0},                  // just past the right edge
    {{0, 0, kW, kH}, {0, 0, kW, kH}, INT_MAX - 5, INT_MIN},   // coordinates that overflow when added to
    {{50, 40, 30, 20}, {50, 40, 30, 20}, 45, 35},             // over a clip's top-left corner
    {{50, 40, 30, 20}, {50, 40, 30, 20}, 70, 50},             // over a clip's bottom-right corner
    {{50, 40, 30, 20}, {50, 40, 30, 20}, 52, 42},             // larger than the clip on both sides
    {{-10, -10, 40, 30}, {0, 0, 30, 20}, -5, -5},             // a clip partly off-screen
    {{300, 200, 100, 100}, {300, 200, 20, 40}, 295, 210},     // a clip off the far edges
    {{10, 10, -5, 20}, {10, 10, 0, 0}, 10, 10},               // a negative size: nothing is drawn
    {{INT_MAX - 1, 5, INT_MAX, 5}, {kW, 5, 0, 0}, 0, 0},      // a clip whose sum overflows
};

// Runs each way of drawing at each place in kPlaces. The images differ in their alpha and size, so
// that every one of them meets the same edges, corners and overflowing coordinates.
TEST_F(CompositorTest, ClipsEveryDrawingOperationExactly) {
  const std::vector<RGBA> sprite = Pixels(kSpriteW, kSpriteH, SpritePixel);
  // The same colours with alpha 255 throughout, so the expected result is a plain copy that
  // doesn't depend on the background.
  std::vector<RGBA> opaque = sprite;
  for (RGBA& p : opaque) p.alpha = 255;
  ImageHandle sprite_image = video_.Table().CreateImage(kSpriteW, kSpriteH, sprite.data());
  ImageHandle opaque_image = video_.Table().CreateImage(kSpriteW, kSpriteH, opaque.data());
  ASSERT_NE(sprite_image, nullptr);
  ASSERT_NE(opaque_image, nullptr);
  // Opaque tiles of the widths that are copied with fixed-size moves.
  std::vector<std::vector<RGBA>> tiles;
  std::vector<ImageHandle> tile_images;
  for (const int side : {16, 32}) {
    tiles.push_back(Pixels(side, side, [](int x, int y) { return RGBA{uint8_t(x * 9), uint8_t(y * 3), 77, 255}; }));
    tile_images.push_back(video_.Table().CreateImage(side, side, tiles.back().data()));
  }
  const std::vector<RGBA> glyph = Pixels(kGlyphW, kGlyphH, GlyphPixel);
  ImageHandle glyph_image = video_.Table().CreateImage(kGlyphW, kGlyphH, glyph.data());
  ASSERT_NE(glyph_image, nullptr);
  const auto blended = [&](int x, int y, RGBA bg) { return Over(sprite[y * kSpriteW + x], bg); };
  const auto copied = [&](int x, int y, RGBA) { return opaque[y * kSpriteW + x]; };
  // An opaque DirectBlit ignores the source alpha. The sprite's transparent margins must come out
  // in their own colours, with 255 stored as the frame's alpha.
  const auto colours_only = [&](int x, int y, RGBA) {
    RGBA p = sprite[y * kSpriteW + x];
    p.alpha = 255;
    return p;
  };

  for (const PlaceCase& c : kPlaces) {
    SCOPED_TRACE(testing::Message() << "clip (" << c.clip_set.x << ", " << c.clip_set.y << ", " << c.clip_set.width
                                    << ", " << c.clip_set.height << ") at (" << c.x << ", " << c.y << ")");
    // The clip is set here only to read it back and check it. The drawing loop below changes it
    // again for each operation.
    video_.Table().SetClippingRectangle(c.clip_set.x, c.clip_set.y, c.clip_set.width, c.clip_set.height);
    Rect clip;
    video_.Table().GetClippingRectangle(&clip.x, &clip.y, &clip.width, &clip.height);
    EXPECT_EQ(clip.x, c.clip.x);
    EXPECT_EQ(clip.y, c.clip.y);
    EXPECT_EQ(clip.width, c.clip.width);
    EXPECT_EQ(clip.height, c.clip.height);
    // Pairs an operation with the size it covers and the model of its result. The lambdas have
    // different types, so std::function holds them; they refer to c and the images, and are used
    // only within this pass of the loop.
    struct Draw {
      const char* what;
      std::function<void()> draw;
      int width, height;
      std::function<RGBA(int, int, RGBA)> expected;
    };
    const Draw draws[] = {
        {"BlitImage, sprite", [&] { video_.Table().BlitImage(sprite_image, c.x, c.y); }, kSpriteW, kSpriteH, blended},
        {"BlitImage, opaque", [&] { video_.Table().BlitImage(opaque_image, c.x, c.y); }, kSpriteW, kSpriteH, copied},
        {"DirectBlit, alpha",
         [&] { video_.Table().DirectBlit(c.x, c.y, kSpriteW, kSpriteH, sprite.data(), kBlitAlpha); }, kSpriteW,
         kSpriteH, blended},
        {"DirectBlit, opaque",
         [&] { video_.Table().DirectBlit(c.x, c.y, kSpriteW, kSpriteH, sprite.data(), kBlitOpaque); }, kSpriteW,
         kSpriteH, colours_only},
        {"BlitImage, glyph", [&] { video_.Table().BlitImage(glyph_image, c.x, c.y); }, kGlyphW, kGlyphH,
         [&](int x, int y, RGBA bg) { return Over(glyph[y * kGlyphW + x], bg); }},
        {"BlitImage, 16 x 16 tile", [&] { video_.Table().BlitImage(tile_images[0], c.x, c.y); }, 16, 16,
         [&](int x, int y, RGBA) { return tiles[0][y * 16 + x]; }},
        {"BlitImage, 32 x 32 tile", [&] { video_.Table().BlitImage(tile_images[1], c.x, c.y); }, 32, 32,
         [&](int x, int y, RGBA) { return tiles[1][y * 32 + x]; }},
    };
    for (const Draw& d : draws) {
      SCOPED_TRACE(d.what);
      // The order matters: open the clip, repaint the whole frame, then narrow the clip and draw.
      // Without the first step the repaint would be clipped too, and pixels from the previous
      // operation would be taken for errors.
      video_.Table().SetClippingRectangle(0, 0, kW, kH);
      PaintBackground();
      video_.Table().SetClippingRectangle(c.clip_set.x, c.clip_set.y, c.clip_set.width, c.clip_set.height);
      d.draw();
      // The clip is the one the driver reported, already cut to the screen. The drawn rectangle is
      // not cut, so that image coordinates still count from its own corner.
      ExpectFrame(clip, Rect{c.x, c.y, d.width, d.height}, d.expected);
    }
  }
  video_.Table().DestroyImage(sprite_image);
  video_.Table().DestroyImage(glyph_image);
  video_.Table().DestroyImage(opaque_image);
  for (ImageHandle tile : tile_images) video_.Table().DestroyImage(tile);
}

// Every source value and alpha over several backgrounds.
TEST(CompositorBlend, IsTheRoundedExactBlendForEveryAlpha) {
  // One pixel for each pair of source value and alpha: row s, column a. Red, green and blue take
  // different values from s, so mixed-up channels would show.
  RecordingVideo video(256, 256);
  std::vector<RGBA> block;
  for (int s = 0; s < 256; ++s)
    for (int a = 0; a < 256; ++a)
      block.push_back(RGBA{static_cast<uint8_t>(s), static_cast<uint8_t>(255 - s), static_cast<uint8_t>(s / 2),
                           static_cast<uint8_t>(a)});
  // Whole rows, and strips three pixels wide (rows that end in an odd pixel).
  const auto whole = [&] { video.Table().DirectBlit(0, 0, 256, 256, block.data(), kBlitAlpha); };
  // 256 is 85 x 3 + 1, so the last strip starts at column 255. The min repeats that column instead
  // of reading into the next row, and the two extra columns fall off the frame's right edge.
  const auto strips = [&] {
    for (int x = 0; x < 256; x += 3) {
      std::vector<RGBA> strip;
      for (int y = 0; y < 256; ++y)
        for (int i = 0; i < 3; ++i) strip.push_back(block[y * 256 + std::min(x + i, 255)]);
      video.Table().DirectBlit(x, 0, 3, 256, strip.data(), kBlitAlpha);
    }
  };
  for (const auto& [d, draw] : std::vector<std::pair<uint8_t, std::function<void()>>>{
           {0, whole}, {77, whole}, {200, strips}, {255, strips}, {33, strips}}) {
    // A mask with alpha 255 replaces every pixel, which clears the last round's result and sets
    // the new background.
    video.Table().ApplyColorMask(RGBA{d, d, d, 255});
    draw();
    const std::vector<RGBA> frame = video.FramePixels();
    int wrong = 0;
    for (size_t i = 0; i < frame.size() && wrong < 5; ++i) {
      // The block and the frame are both 256 wide, so the same index is the same pixel in each,
      // whichever way it was drawn.
      const RGBA want = Over(block[i], RGBA{d, d, d, 255});
      if (frame[i] != want) {
        ++wrong;
        ADD_FAILURE() << "src " << testing::PrintToString(block[i]) << " over " << int{d} << " gave "
                      << testing::PrintToString(frame[i]);
      }
    }
  }
}

// Small images (glyphs) blend from products made beforehand: every source
// value and alpha, in images 16 pixels wide, over every background.
TEST(CompositorBlend, SmallImagesAreTheRoundedExactBlendOverEveryBackground) {
  RecordingVideo video(256, 256);
  constexpr int kStripW = 16;
  // Strip k holds alphas 16k .. 16k + 15, one source value a row.
  std::vector<ImageHandle> strips;
  for (int k = 0; k < 256 / kStripW; ++k) {
    std::vector<RGBA> strip;
    for (int s = 0; s < 256; ++s)
      for (int i = 0; i < kStripW; ++i)
        strip.push_back(RGBA{static_cast<uint8_t>(s), static_cast<uint8_t>(255 - s), static_cast<uint8_t>(s / 2),
                             static_cast<uint8_t>(k * kStripW + i)});
    // The strip's pixels are gone at the end of this pass, long before the image is drawn, so the
    // image must hold a copy of its own.
    strips.push_back(video.Table().CreateImage(kStripW, 256, strip.data()));
    ASSERT_NE(strips.back(), nullptr);
  }
  // Shared by all the backgrounds, so five wrong pixels end the whole test. It compares 256 x 256
  // x 256 results, about 16.8 million, which is why a plain comparison is used and a failure is
  // added only on a mismatch.
  int wrong = 0;
  for (int d = 0; d < 256 && wrong < 5; ++d) {
    const RGBA background{static_cast<uint8_t>(d), static_cast<uint8_t>(d), static_cast<uint8_t>(d), 255};
    video.Table().ApplyColorMask(background);
    // Strip k goes to x = 16k, so that the frame's column equals the alpha. Alpha 200, for
    // example, is column 8 of strip 12, drawn at 192 + 8.
    for (size_t k = 0; k < strips.size(); ++k) video.Table().BlitImage(strips[k], static_cast<int>(k) * kStripW, 0);
    const std::vector<RGBA> frame = video.FramePixels();
    for (int s = 0; s < 256 && wrong < 5; ++s) {
      for (int a = 0; a < 256 && wrong < 5; ++a) {
        // Must stay the same formula as the one that filled the strips, because the source pixels
        // aren't kept.
        const RGBA src{static_cast<uint8_t>(s), static_cast<uint8_t>(255 - s), static_cast<uint8_t>(s / 2),
                       static_cast<uint8_t>(a)};
        const RGBA got = frame[s * 256 + a];
        if (got != Over(src, background)) {
          ++wrong;
          ADD_FAILURE() << "src " << testing::PrintToString(src) << " over " << d << " gave "
                        << testing::PrintToString(got);
        }
      }
    }
  }
  for (ImageHandle strip : strips) video.Table().DestroyImage(strip);
}

// The results here are written out by hand and don't go through Mix, so a mistake in the model
// can't hide the same mistake in the driver. For example, 10 at alpha 254 over 250 is (2540 + 250)
// / 255 = 10.94, so 11.
TEST(CompositorBlend, KnownValues) {
  struct Case {
    uint8_t src, alpha, dst, out;
  };
  const Case cases[] = {
      {200, 0, 50, 50},
      {200, 255, 50, 200},
      {255, 128, 0, 128},
      {0, 128, 255, 127},
      {100, 1, 200, 200},
      {10, 254, 250, 11},
      {255, 1, 0, 1},
      {0, 254, 255, 1},
      // Next to half-way: x.498 rounds down, x.502 up.
      {1, 127, 0, 0},
      {1, 128, 0, 1},
      {254, 128, 0, 127},
      {1, 127, 255, 128},
      {1, 128, 255, 128},
      {2, 64, 255, 192},
      {254, 64, 1, 64},
      {3, 64, 1, 2},
  };
  // Four equal pixels in a row: the image is checked at the first and the mask at the last, so
  // both ends of a row are covered.
  RecordingVideo video(4, 1);
  for (const Case& c : cases) {
    video.Table().ApplyColorMask(RGBA{c.dst, c.dst, c.dst, 255});
    const RGBA src{c.src, c.src, c.src, c.alpha};
    const std::vector<RGBA> image_pixels(4, src);
    ImageHandle image = video.Table().CreateImage(4, 1, image_pixels.data());
    video.Table().BlitImage(image, 0, 0);
    video.Table().DestroyImage(image);
    EXPECT_EQ(video.Pixel(0, 0), (RGBA{c.out, c.out, c.out, 255}))
        << int{c.src} << " at alpha " << int{c.alpha} << " over " << int{c.dst};
    // The first mask removes the image's result and restores the background; the second is the one
    // under test. Without the first, the colour would be blended over its own earlier result.
    video.Table().ApplyColorMask(RGBA{c.dst, c.dst, c.dst, 255});
    video.Table().ApplyColorMask(src);
    EXPECT_EQ(video.Pixel(3, 0), (RGBA{c.out, c.out, c.out, 255})) << "as a colour mask";
  }
}

TEST_F(CompositorTest, ColorMaskBlendsInsideTheClip) {
  struct Case {
    RGBA color;
    Rect clip;
  };
  // Alpha 0 must change nothing and alpha 255 must replace the colour. The clip at (300, 220) ends
  // exactly at the frame's far corner, and the empty one must let nothing through.
  const Case cases[] = {
      {{255, 0, 0, 0}, {0, 0, kW, kH}},      {{10, 20, 30, 255}, {0, 0, kW, kH}},
      {{200, 100, 50, 128}, {0, 0, kW, kH}}, {{200, 100, 50, 128}, {30, 40, 50, 60}},
      {{0, 0, 0, 255}, {300, 220, 20, 20}},  {{9, 9, 9, 77}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alpha " << int{c.color.alpha} << " clip " << c.clip.x << ", " << c.clip.y);
    video_.Table().SetClippingRectangle(0, 0, kW, kH);
    PaintBackground();
    video_.Table().SetClippingRectangle(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
    video_.Table().ApplyColorMask(c.color);
    // These clips lie within the screen, so they serve as the expected area without being cut. The
    // mask has no position of its own: it covers the frame wherever the clip allows.
    ExpectFrame(c.clip, Rect{0, 0, kW, kH}, [&](int, int, RGBA bg) { return Over(c.color, bg); });
  }
}

TEST_F(CompositorTest, GrabbedImagesCopyTheFrameAndAreTransparentOutsideIt) {
  PaintBackground();
  video_.Table().SetClippingRectangle(100, 100, 10, 10);  // grabbing ignores the clip
  ImageHandle inside = video_.Table().GrabImage(10, 20, 50, 30);
  // Covers columns -5 to 14 and rows 230 to 249. Only image columns 5 to 19 and rows 0 to 9 have
  // frame pixels behind them; the rest must be transparent.
  ImageHandle partly = video_.Table().GrabImage(-5, 230, 20, 20);
  ImageHandle outside = video_.Table().GrabImage(kW + 10, 0, 8, 8);
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(partly, nullptr);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(video_.Table().GetImageWidth(inside), 50);
  EXPECT_EQ(video_.Table().GetImageHeight(inside), 30);

  const std::vector<RGBA> got = video_.ImagePixels(partly);
  ASSERT_EQ(got.size(), 400u);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int fx = x - 5, fy = y + 230;
      // Two tests are enough here: fx is at most 14 and fy at least 230, so the right and top
      // edges can't be crossed.
      const bool on_screen = fx >= 0 && fy < kH;
      const RGBA want = on_screen ? Background(fx, fy) : RGBA{0, 0, 0, 0};
      EXPECT_EQ(got[y * 20 + x], want) << "(" << x << ", " << y << ")";
    }
  }
  for (const RGBA p : video_.ImagePixels(outside)) EXPECT_EQ(p, (RGBA{0, 0, 0, 0}));

  // Round trip: blitted back where they came from over a cleared frame, they
  // restore what was there; the transparent part leaves the frame alone.
  video_.Table().SetClippingRectangle(0, 0, kW, kH);
  video_.Table().ApplyColorMask(kOpaqueWhite);
  video_.Table().BlitImage(inside, 10, 20);
  video_.Table().BlitImage(partly, -5, 230);
  video_.Table().BlitImage(outside, 0, 0);
  // Points that must be restored, corners included: the first image ends at (10 + 50 - 1, 20 + 30
  // - 1) = (59, 49), the second at column 14 on the frame's last row.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 20}, {59, 49}, {30, 30}, {0, 230}, {14, 239}}) {
    EXPECT_EQ(video_.Pixel(x, y), Background(x, y)) << "(" << x << ", " << y << ")";
  }
  // Points that must stay white: those just beside the restored areas, and two under the wholly
  // transparent image drawn at (0, 0).
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{9, 20}, {60, 49}, {0, 0}, {7, 7}, {15, 239}}) {
    EXPECT_EQ(video_.Pixel(x, y), kOpaqueWhite) << "(" << x << ", " << y << ")";
  }
  for (ImageHandle image : {inside, partly, outside}) video_.Table().DestroyImage(image);
  EXPECT_EQ(video_.LiveImages(), 0);
}

TEST_F(CompositorTest, HostileArgumentsAreRefusedOrDrawNothing) {
  const std::vector<RGBA> block(64, kOpaqueWhite);
  struct SizeCase {
    int width, height;
    bool with_pixels;
    bool made;
  };
  // A null block is accepted only when there are no pixels to read, as for 0 x 0. The block holds
  // 64 pixels, so the large sizes must be refused before any pixel is read. A width of 65536 is
  // refused even at a height of 1.
  const SizeCase sizes[] = {
      {-1, 5, true, false},
      {5, -1, true, false},
      {5, 5, false, false},
      {0, 0, false, true},
      {0, 7, true, true},
      {1 << 16, 1, true, false},
      {40000, 40000, true, false},
      {INT_MAX, INT_MAX, true, false},
      {INT_MIN, INT_MIN, true, false},
  };
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    ImageHandle created = video_.Table().CreateImage(c.width, c.height, c.with_pixels ? block.data() : nullptr);
    ImageHandle grabbed = video_.Table().GrabImage(3, 3, c.width, c.height);
    EXPECT_EQ(created != nullptr, c.made);
    // The 5 x 5 case without pixels is the only one where the two differ: creating fails for want
    // of a block, but grabbing reads the frame and succeeds.
    EXPECT_EQ(grabbed != nullptr, c.made || !c.with_pixels);  // grabbing needs no block
    if (created) {
      EXPECT_EQ(video_.Table().GetImageWidth(created), c.width);
      video_.Table().BlitImage(created, 0, 0);  // empty: draws nothing
    }
    // Either handle may be null here, which DestroyImage must accept.
    video_.Table().DestroyImage(created);
    video_.Table().DestroyImage(grabbed);
  }
  EXPECT_EQ(video_.LiveImages(), 0);

  PaintBackground();
  video_.Table().BlitImage(nullptr, 0, 0);
  video_.Table().DestroyImage(nullptr);
  EXPECT_EQ(video_.Table().GetImageWidth(nullptr), 0);
  EXPECT_EQ(video_.Table().GetImageHeight(nullptr), 0);
  EXPECT_EQ(video_.Table().LockImage(nullptr), nullptr);
  video_.Table().DirectBlit(0, 0, 8, 8, nullptr, kBlitAlpha);
  video_.Table().DirectBlit(0, 0, -8, 8, block.data(), kBlitOpaque);
  video_.Table().DirectBlit(0, 0, 8, 0, block.data(), kBlitOpaque);
  EXPECT_FALSE(video_.Table().DirectGrab(0, 0, 4, 4, nullptr));
  EXPECT_FALSE(video_.Table().DirectGrab(0, 0, -4, 4, std::vector<RGBA>(16).data()));
  // With both rectangles empty the model is never called, and the whole frame must still be the
  // background after the calls above.
  ExpectFrame(Rect{}, Rect{}, [](int, int, RGBA bg) { return bg; });

  // Calls the driver's entry point directly, so that refused sizes can be tried without going
  // through Reopen. The Reopen that follows shows that a good size still works after the failures.
  auto init = reinterpret_cast<InitVideoDriverFn>(video_.Symbol("InitVideoDriver"));
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 240}, {320, -1}, {1 << 20, 1 << 20}, {INT_MIN, 2}})
    EXPECT_FALSE(init(nullptr, w, h)) << w << " x " << h;
  EXPECT_TRUE(video_.Reopen(kW, kH));
}

TEST_F(CompositorTest, DirectGrabCopiesTheFrameWithTransparentOutside) {
  PaintBackground();
  // Filled with a value that is neither background nor transparent, so pixels outside the frame
  // must really be written as zeros and not just skipped.
  std::vector<RGBA> block(6 * 4, RGBA{1, 2, 3, 4});
  // Columns 317 to 322 and rows -1 to 2: only the block's columns 0 to 2 in rows 1 to 3 lie on the
  // frame.
  ASSERT_TRUE(video_.Table().DirectGrab(kW - 3, -1, 6, 4, block.data()));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const int fx = kW - 3 + x, fy = y - 1;
      const RGBA want = fx < kW && fy >= 0 ? Background(fx, fy) : RGBA{0, 0, 0, 0};
      EXPECT_EQ(block[y * 6 + x], want) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(CompositorTest, UnlockingAnImageAppliesItsChangedPixels) {
  const std::vector<RGBA> red(16, RGBA{255, 0, 0, 255});
  ImageHandle image = video_.Table().CreateImage(4, 4, red.data());
  RGBA* pixels = video_.Table().LockImage(image);
  ASSERT_NE(pixels, nullptr);
  // The image was opaque when it was made and now has holes in every odd column. If the driver
  // still drew it as opaque, (1, 0) would turn green instead of leaving the frame black.
  for (int i = 0; i < 16; ++i) pixels[i] = RGBA{0, 255, 0, static_cast<uint8_t>(i % 2 ? 0 : 255)};
  EXPECT_TRUE(video_.Table().UnlockImage(image));
  video_.Table().BlitImage(image, 0, 0);
  EXPECT_EQ(video_.Pixel(0, 0), (RGBA{0, 255, 0, 255}));
  EXPECT_EQ(video_.Pixel(1, 0), kOpaqueBlack);
  video_.Table().DestroyImage(image);
}

TEST_F(CompositorTest, ImagesSurviveAResolutionSwitch) {
  const std::vector<RGBA> blue(4, RGBA{0, 0, 255, 255});
  ImageHandle image = video_.Table().CreateImage(2, 2, blue.data());
  // A small clip from before the switch must not carry over: reopening sets it to the whole of the
  // new frame.
  video_.Table().SetClippingRectangle(5, 5, 5, 5);
  ASSERT_TRUE(video_.Reopen(640, 480));
  EXPECT_EQ(video_.Width(), 640);
  EXPECT_EQ(video_.Pixel(600, 400), kOpaqueBlack);
  int x, y, w, h;
  video_.Table().GetClippingRectangle(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 640, 480}));
  // Places the 2 x 2 image so that its last pixel is the new frame's last, (639, 479), which the
  // old size and the old clip would both have cut off.
  video_.Table().BlitImage(image, 638, 478);
  EXPECT_EQ(video_.Pixel(639, 479), (RGBA{0, 0, 255, 255}));
  video_.Table().DestroyImage(image);
}

TEST(RecordingDriverLog, RecordsCallsWithImageIds) {
  RecordingVideo video(64, 48);
  const std::vector<RGBA> block(4, kOpaqueWhite);
  ImageHandle a = video.Table().CreateImage(2, 2, block.data());
  ImageHandle b = video.Table().GrabImage(1, 2, 3, 4);
  video.Table().SetClippingRectangle(10, 10, 100, 50);
  video.Table().BlitImage(b, 2, 2);
  video.Table().ApplyColorMask(RGBA{1, 2, 3, 4});
  video.Table().DirectBlit(5, 6, 2, 2, block.data(), kBlitAlpha);
  video.Table().DestroyImage(a);
  video.Table().DestroyImage(a);  // twice: the driver knows it is gone
  video.Table().FlipScreen();
  // Ids are given out from 1 in the order images are made, by CreateImage and GrabImage alike, and
  // end the logged arguments of the call that made them. DirectBlit's pixel pointer is left out of
  // the log. The second DestroyImage(a) is still logged, with -1, but the count of live images
  // doesn't drop again.
  EXPECT_EQ(video.Trace(),
            "CreateImage(2, 2, 1) GrabImage(1, 2, 3, 4, 2) SetClippingRectangle(10, 10, 100, 50) BlitImage(2, 2, 2) "
            "ApplyColorMask(1, 2, 3, 4) DirectBlit(5, 6, 2, 2, 2) DestroyImage(1) DestroyImage(-1) FlipScreen()");
  EXPECT_EQ(video.ImageId(b), 2);
  EXPECT_EQ(video.ImageId(a), -1);
  EXPECT_EQ(video.LiveImages(), 1);
  EXPECT_EQ(video.CountNamed("DestroyImage"), 2u);
  ASSERT_EQ(video.CallsNamed("BlitImage").size(), 1u);
  EXPECT_EQ(video.CallsNamed("BlitImage")[0].args, (std::vector<long long>{2, 2, 2}));
  video.Table().DestroyImage(b);
  video.Clear();
  EXPECT_TRUE(video.Calls().empty());
}

TEST(RecordingDriverLog, InitCanBeMadeToFail) {
  RecordingVideo video;
  // Only the next init fails. The first Reopen has already closed the driver by then, so the width
  // is 0 until the second one succeeds.
  video.FailNextInits(1);
  EXPECT_FALSE(video.Reopen(320, 240));
  EXPECT_EQ(video.Width(), 0);
  EXPECT_TRUE(video.Reopen(320, 240));
  // Each Reopen logs a close and then an init, the failed one included. The trace starts at the
  // first Reopen: opening the driver in the constructor isn't in it.
  EXPECT_EQ(video.Trace(),
            "CloseVideoDriver() InitVideoDriver(0, 320, 240) CloseVideoDriver() InitVideoDriver(0, 320, 240)");
}

}  // namespace
}  // namespace talvon
