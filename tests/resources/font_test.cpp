#include "resources/Font.h"
#include "platform/host/GameFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ConfigFile.h"
#include "platform/VideoDriver.h"
#include "resources/RfnFile.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

// For what is only read, never drawn: no driver makes its images.
const VideoDriver kNoDriver;

using test::TempDir;

// Glyph c is (c % 3 + 1) wide and (c % 5 + 1) high; its pixel (x, y) has
// alpha c + x + y and, in version 2, colour (c, x, y).
std::vector<Image32> PatternGlyphs(int count = kRfnCharacterCount) {
  std::vector<Image32> glyphs;
  for (int c = 0; c < count; ++c) {
    Image32 glyph(c % 3 + 1, c % 5 + 1);
    for (int y = 0; y < glyph.GetHeight(); ++y)
      for (int x = 0; x < glyph.GetWidth(); ++x)
        glyph.SetPixel(x, y, RGBA{uint8_t(c), uint8_t(x), uint8_t(y), uint8_t(c + x + y)});
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// Every glyph 2 x 4 of opaque white, except space (3 wide), line feed (5 wide)
// and 'W' (10 wide); code 0 is empty (0 x 4).
std::vector<Image32> LayoutGlyphs() {
  std::vector<Image32> glyphs;
  for (int c = 0; c < kRfnCharacterCount; ++c) {
    const int width = c == ' ' ? 3 : c == '\n' ? 5 : c == 'W' ? 10 : c == 0 ? 0 : 2;
    Image32 glyph;
    glyph.Resize(width, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < width; ++x) glyph.SetPixel(x, y, kOpaqueWhite);
    glyphs.push_back(glyph);
  }
  return glyphs;
}

Font LoadedFont(const VideoDriver& video, const std::vector<Image32>& glyphs, int version = 1) {
  const std::vector<uint8_t> bytes = EncodeRfn(glyphs, version);
  Font font(video);
  EXPECT_TRUE(font.Read(bytes.data(), bytes.size()));
  return font;
}

TEST(RfnFile, LayoutOfTheWrittenFile) {
  std::vector<Image32> glyphs(2);
  glyphs[0] = Image32(2, 1);
  glyphs[0].SetPixel(1, 0, RGBA{9, 8, 7, 6});
  glyphs[1].Resize(0, 3);
  const std::vector<uint8_t> v1 = EncodeRfn(glyphs, 1);
  const std::vector<uint8_t> v2 = EncodeRfn(glyphs, 2);
  ASSERT_EQ(v1.size(), 256u + 32 + 2 + 32);
  ASSERT_EQ(v2.size(), 256u + 32 + 8 + 32);
  EXPECT_EQ(std::string(v1.begin(), v1.begin() + 8), std::string(".rfn\1\0\2\0", 8));
  EXPECT_EQ(v2[4], 2);
  EXPECT_EQ(v1[256], 2);       // width
  EXPECT_EQ(v1[258], 1);       // height
  EXPECT_EQ(v1[256 + 33], 6);  // the second pixel's alpha
  EXPECT_EQ(std::vector<uint8_t>(v2.begin() + 292, v2.begin() + 296), (std::vector<uint8_t>{9, 8, 7, 6}));
  EXPECT_EQ(v1[256 + 34 + 2], 3);
}

TEST(FontLoad, ReadsBothVersions) {
  const std::vector<Image32> glyphs = PatternGlyphs();
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    const Font font = LoadedFont(kNoDriver, glyphs, version);
    ASSERT_EQ(font.GetGlyphCount(), 256);
    EXPECT_EQ(font.GetColorIndex(), 0);
    EXPECT_EQ(font.GetColorCount(), 1);
    EXPECT_EQ(font.GetHeight(), 5);
    for (int c : {0, 7, 128, 255}) {
      const Image32& glyph = font.GetGlyph(c);
      ASSERT_EQ(glyph.GetWidth(), c % 3 + 1);
      ASSERT_EQ(glyph.GetHeight(), c % 5 + 1);
      const int x = glyph.GetWidth() - 1, y = glyph.GetHeight() - 1;
      const uint8_t alpha = uint8_t(c + x + y);
      const RGBA want = version == 1 ? RGBA{255, 255, 255, alpha} : RGBA{uint8_t(c), uint8_t(x), uint8_t(y), alpha};
      EXPECT_EQ(glyph.GetPixel(x, y), want);
      // The untinted entry holds the same pixels.
      EXPECT_EQ(font.GetColoredGlyph(c)[0], glyph.GetPixel(0, 0));
    }
  }
}

TEST(FontLoad, MeasuresStrings) {
  const Font font = LoadedFont(kNoDriver, PatternGlyphs());
  EXPECT_EQ(font.StringWidth(""), 0);
  EXPECT_EQ(font.StringWidth(std::string("\0\1\2", 3)), 1 + 2 + 3);
  EXPECT_EQ(font.StringWidth("\xff\x80"), 255 % 3 + 1 + 128 % 3 + 1);  // bytes above 127 are their own glyphs
  Font empty(kNoDriver);
  EXPECT_EQ(empty.StringWidth("abc"), 0);
  EXPECT_EQ(empty.GetHeight(), 0);
}

TEST(FontLoad, BadFilesFailAndLeaveTheFont) {
  const std::vector<uint8_t> good = EncodeRfn(PatternGlyphs(), 1);
  std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
  auto patched = [&](const char* name, size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    bad.emplace_back(name, bytes);
  };
  patched("signature", 1, 'R');
  patched("version_0", 4, 0);
  patched("version_3", 4, 3);
  bad.emplace_back("255_characters", EncodeRfn(PatternGlyphs(255), 1));
  patched("glyph_larger_than_file", 256 + 1, 0xff);
  std::vector<Image32> big = LayoutGlyphs();
  Font font = LoadedFont(kNoDriver, big);
  font.SetColor(RGBA{1, 2, 3, 4});
  for (const auto& [name, bytes] : bad) EXPECT_FALSE(font.Read(bytes.data(), bytes.size())) << name;
  for (size_t size = 0; size < good.size(); size += size < 400 ? 1 : 97) {
    EXPECT_FALSE(font.Read(good.data(), size)) << size;
  }
  EXPECT_FALSE(font.Read(good.data(), good.size() - 1));
  EXPECT_FALSE(font.Load(host::GameFiles(), "/nonexistent/font.rfn"));
  EXPECT_EQ(font.GetGlyph('W').GetWidth(), 10);
  EXPECT_EQ(font.GetColorCount(), 2);
  EXPECT_EQ(font.GetColorIndex(), 1);
  // A good load replaces everything: glyphs, and the colour list back to one entry.
  ASSERT_TRUE(font.Read(good.data(), good.size()));
  EXPECT_EQ(font.GetGlyph('W').GetWidth(), 'W' % 3 + 1);
  EXPECT_EQ(font.GetColorCount(), 1);
  EXPECT_EQ(font.GetColorIndex(), 0);
}

TEST(FontLoad, LoadsFromAFile) {
  TempDir dir;
  ASSERT_TRUE(WriteRfnFile(dir / "f.rfn", PatternGlyphs(), 2));
  Font font(kNoDriver);
  ASSERT_TRUE(font.Load(host::GameFiles(), dir / "f.rfn"));
  EXPECT_EQ(font.GetGlyph(9).GetPixel(0, 0), (RGBA{9, 0, 0, 9}));
}

TEST(FontColor, TintsOncePerColour) {
  Font font(kNoDriver);
  EXPECT_FALSE(font.SetColor(kOpaqueWhite));
  EXPECT_EQ(font.GetColorIndex(), -1);
  font = LoadedFont(kNoDriver, PatternGlyphs());
  ASSERT_TRUE(font.SetColor(RGBA{255, 0, 0, 255}));
  EXPECT_EQ(font.GetColorIndex(), 1);
  // Glyph 200, pixel (0, 0): white with alpha 200, which tints to 199.22, truncated.
  EXPECT_EQ(font.GetColoredGlyph(200)[0], (RGBA{254, 0, 0, 199}));
  ASSERT_TRUE(font.SetColor(RGBA{0, 0, 255, 128}));
  ASSERT_TRUE(font.SetColor(RGBA{255, 0, 0, 255}));
  EXPECT_EQ(font.GetColorCount(), 3);
  EXPECT_EQ(font.GetColorIndex(), 1);
  ASSERT_TRUE(font.SetColor(kOpaqueWhite));  // the untinted entry from the load
  EXPECT_EQ(font.GetColorIndex(), 0);
  EXPECT_EQ(font.GetColoredGlyph(200)[0], (RGBA{255, 255, 255, 200}));
  ASSERT_TRUE(font.SetColor(RGBA{255, 0, 0, 254}));  // differs in alpha only: a new entry
  EXPECT_EQ(font.GetColorCount(), 4);
}

TEST(FontColor, ArithmeticMixesTowardTheColourAndScalesAlpha) {
  struct Case {
    RGBA color, glyph, expected;
  };
  const Case cases[] = {
      {{0, 0, 255, 128}, {255, 255, 255, 200}, {126, 126, 254, 100}},
      {{10, 20, 30, 0}, {100, 150, 200, 255}, {99, 149, 199, 0}},
      {{200, 100, 50, 255}, {9, 9, 9, 255}, {199, 99, 49, 254}},
      {{0, 0, 0, 255}, {255, 255, 255, 0}, {0, 0, 0, 0}},
      {{255, 255, 255, 64}, {0, 128, 255, 128}, {63, 159, 254, 32}},
      // Exactly half-way (63.5 and 127.5) truncates.
      {{0, 0, 0, 128}, {128, 128, 128, 255}, {63, 63, 63, 127}},
      {{200, 100, 50, 255}, {0, 0, 0, 128}, {199, 99, 49, 127}},
  };
  for (const Case& c : cases) {
    std::vector<Image32> glyphs = LayoutGlyphs();
    glyphs['x'].SetPixel(0, 0, c.glyph);
    Font font = LoadedFont(kNoDriver, glyphs, 2);
    ASSERT_TRUE(font.SetColor(c.color));
    EXPECT_EQ(font.GetColoredGlyph('x')[0], c.expected)
        << int(c.color.red) << " " << int(c.color.alpha) << " on " << int(c.glyph.red);
  }
}

// Every glyph block of the current colour, in code order.
std::vector<RGBA> ColoredPixels(const Font& font) {
  std::vector<RGBA> pixels;
  for (int c = 0; c < font.GetGlyphCount(); ++c) {
    const size_t count = size_t(font.GetGlyph(c).GetWidth()) * font.GetGlyph(c).GetHeight();
    pixels.insert(pixels.end(), font.GetColoredGlyph(c), font.GetColoredGlyph(c) + count);
  }
  return pixels;
}

TEST(FontColor, KeepsOnlyTheMostRecentlyUsedTints) {
  const std::vector<Image32> glyphs = PatternGlyphs();
  auto shade = [](int i) { return RGBA{uint8_t(i), uint8_t(255 - i), uint8_t(7 * i), uint8_t(100 + i)}; };
  // The pixels a font gives when the colour is the first it tints.
  auto fresh = [&](RGBA color) {
    Font font = LoadedFont(kNoDriver, glyphs, 2);
    font.SetColor(color);
    return ColoredPixels(font);
  };
  Font font = LoadedFont(kNoDriver, glyphs, 2);
  const int kept = Font::kMaxTintedColors;
  std::vector<int> index;
  for (int i = 0; i < kept; ++i) {
    ASSERT_TRUE(font.SetColor(shade(i)));
    index.push_back(font.GetColorIndex());
  }
  ASSERT_TRUE(font.SetColor(shade(0)));  // now the most recent: shade(1) is the oldest
  EXPECT_EQ(font.GetColorIndex(), index[0]);
  ASSERT_TRUE(font.SetColor(shade(100)));
  EXPECT_EQ(font.GetColorIndex(), index[1]);
  EXPECT_EQ(ColoredPixels(font), fresh(shade(100)));
  ASSERT_TRUE(font.SetColor(shade(0)));
  EXPECT_EQ(font.GetColorIndex(), index[0]);
  ASSERT_TRUE(font.SetColor(shade(1)));  // asked again: tinted anew into shade(2)'s entry
  EXPECT_EQ(font.GetColorIndex(), index[2]);
  EXPECT_EQ(ColoredPixels(font), fresh(shade(1)));

  // A colour-cycling title: a new colour every frame keeps the count bounded.
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(font.SetColor(shade(i)));
    ASSERT_LE(font.GetColorCount(), 1 + kept) << i;
  }
  EXPECT_EQ(ColoredPixels(font), fresh(shade(149)));
  ASSERT_TRUE(font.SetColor(kOpaqueWhite));  // the untinted glyphs stay
  EXPECT_EQ(font.GetColorIndex(), 0);
  EXPECT_EQ(ColoredPixels(font), fresh(kOpaqueWhite));
}

std::string Blit(int x, int y, int width, int height = 4) {
  return "Glyph(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
         std::to_string(height) + ")";
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// The glyphs drawn, as Blit() writes them: the log's blits (text also
// reads the clipping rectangle and makes the glyphs' images).
std::string Blits(const RecordingDriver& video) {
  std::vector<std::string> blits;
  for (const DriverCall& call : video.Calls()) {
    const std::vector<long long> r = video.BlitRect(call);
    if (!r.empty()) blits.push_back(Blit(int(r[0]), int(r[1]), int(r[2]), int(r[3])));
  }
  return Join(blits);
}

// A glyph of no width draws nothing and is not blitted.
TEST(FontDraw, OneBlitPerCharacterThatShows) {
  RecordingVideo video;
  Font unloaded(video.Table());
  EXPECT_FALSE(unloaded.DrawText(0, 0, "abc"));
  EXPECT_FALSE(unloaded.DrawTextBox(0, 0, 10, 10, 0, "abc"));
  EXPECT_EQ(video.Trace(), "");

  Font font = LoadedFont(video.Table(), LayoutGlyphs());
  ASSERT_TRUE(font.DrawText(5, 6, std::string("aW\0 \xe9", 5)));
  EXPECT_EQ(Blits(video), Join({Blit(5, 6, 2), Blit(7, 6, 10), Blit(17, 6, 3), Blit(20, 6, 2)}));
  video.Clear();
  ASSERT_TRUE(font.DrawText(0, 0, ""));
  EXPECT_EQ(Blits(video), "");
}

// Glyphs with runs of every kind of pixel: transparent, opaque and blended,
// long and short, each glyph's runs shifted by its code.
std::vector<Image32> MixedAlphaGlyphs() {
  constexpr uint8_t kAlphas[] = {0, 0, 0, 255, 255, 255, 255, 128, 7, 0, 255, 0, 200, 200, 1, 254};
  std::vector<Image32> glyphs;
  for (int c = 0; c < kRfnCharacterCount; ++c) {
    Image32 glyph(c % 7 + 10, 6);
    for (int y = 0; y < glyph.GetHeight(); ++y)
      for (int x = 0; x < glyph.GetWidth(); ++x)
        glyph.SetPixel(x, y, RGBA{uint8_t(c * 9), uint8_t(x * 20), uint8_t(y * 40), kAlphas[(x + y + c) % 16]});
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// Text draws exactly what blending each tinted glyph over the frame would,
// clipped or not, in the font's own colour and tinted.
TEST(FontDraw, TextDrawsTheSamePixelsAsBlendingEachGlyph) {
  RecordingVideo video;
  Font font = LoadedFont(video.Table(), MixedAlphaGlyphs(), 2);
  std::vector<RGBA> background(320 * 240);
  for (size_t i = 0; i < background.size(); ++i)
    background[i] = RGBA{uint8_t(i * 7), uint8_t(i / 320), uint8_t(i), 255};
  const std::string text = "The quick brown fox \x01\xe9\xff";
  const struct {
    RGBA color;
    int x, y;
    struct {
      int x, y, width, height;
    } clip;
  } cases[] = {{kOpaqueWhite, 3, 5, {0, 0, 320, 240}},
               {RGBA{200, 100, 50, 180}, -7, 236, {0, 0, 320, 240}},
               {RGBA{10, 250, 90, 255}, 20, 30, {25, 32, 61, 3}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(font.SetColor(c.color));
    const auto drawn = [&](bool by_blocks) {
      video.Table().SetClippingRectangle(0, 0, 320, 240);
      video.Table().DirectBlit(0, 0, 320, 240, background.data(), kBlitOpaque);
      video.Table().SetClippingRectangle(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
      if (!by_blocks) font.DrawText(c.x, c.y, text);
      for (int i = 0, x = c.x; by_blocks && i < int(text.size()); ++i) {
        const Image32& glyph = font.GetGlyph(uint8_t(text[i]));
        video.Table().DirectBlit(x, c.y, glyph.GetWidth(), glyph.GetHeight(), font.GetColoredGlyph(uint8_t(text[i])),
                                 kBlitAlpha);
        x += glyph.GetWidth();
      }
      return video.FramePixels();
    };
    EXPECT_EQ(drawn(false), drawn(true)) << c.x << ", " << c.y;
  }
}

// A glyph becomes an image the first time it is drawn in a colour; kept
// colours keep theirs, a colour tinted anew and the font's end free them.
TEST(FontDraw, EachGlyphIsMadeAnImageOncePerColour) {
  RecordingVideo video;
  const RGBA gold{250, 200, 40, 255}, grey{90, 90, 90, 128};
  {
    Font font = LoadedFont(video.Table(), LayoutGlyphs());
    ASSERT_TRUE(font.SetColor(gold));
    ASSERT_TRUE(font.DrawText(0, 0, "aaab") && font.DrawText(0, 10, "ba"));
    EXPECT_EQ(video.CountNamed("CreateImage"), 2u);
    ASSERT_TRUE(font.SetColor(grey) && font.DrawText(0, 20, "a"));
    ASSERT_TRUE(font.SetColor(gold) && font.DrawText(0, 30, "ab"));
    EXPECT_EQ(video.CountNamed("CreateImage"), 3u);
    EXPECT_EQ(video.LiveImages(), 3);
    for (int i = 0; i < 3 * Font::kMaxTintedColors; ++i)
      ASSERT_TRUE(font.SetColor(RGBA{uint8_t(i), 0, 0, 255}) && font.DrawText(0, 0, "a"));
    EXPECT_LE(video.LiveImages(), 2 * (Font::kMaxTintedColors + 1));
  }
  EXPECT_EQ(video.LiveImages(), 0);
}

// Glyph i of count is (i % 997 + 1) pixels wide and 1 high, so a width
// names the glyph drawn.
Font WidthCodedFont(const VideoDriver& video, int count) {
  std::vector<Image32> glyphs;
  for (int i = 0; i < count; ++i) glyphs.emplace_back(i % 997 + 1, 1);
  return LoadedFont(video, glyphs);
}

// A font of 256 glyphs is the Windows-1252 code page: code points 0-255 are
// their own glyphs (as 8-bit text always was), others go through the code
// page; a larger font is indexed by code point, with 0x80-0x9F the code
// page's characters. What a font lacks draws as '?'.
TEST(FontDraw, CodePointsPickTheirGlyphs) {
  const struct {
    int count;
    char32_t code_point;
    int glyph;
  } cases[] = {
      {256, U'A', 'A'},       {256, 0xe9, 0xe9},    {256, 0x80, 0x80},   {256, 0x20ac, 0x80},   {256, 0x2019, 0x92},
      {256, 0x0178, 0x9f},    {256, 0x0100, '?'},   {256, 0x1f600, '?'}, {9000, U'A', 'A'},     {9000, 0xe9, 0xe9},
      {9000, 0x20ac, 0x20ac}, {9000, 0x80, 0x20ac}, {9000, 0x81, 0x81},  {9000, 0x0100, 0x100}, {9000, 8999, 8999},
      {9000, 9000, '?'},      {9000, 0x1f600, '?'},
  };
  RecordingVideo video;
  const Font fonts[] = {WidthCodedFont(video.Table(), 256), WidthCodedFont(video.Table(), 9000)};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " glyphs, U+" << std::hex << uint32_t(c.code_point));
    const Font& font = fonts[c.count == 256 ? 0 : 1];
    const std::u32string text(1, c.code_point);
    EXPECT_EQ(font.StringWidth(text), c.glyph % 997 + 1);
    video.Clear();
    ASSERT_TRUE(font.DrawText(0, 0, text));
    EXPECT_EQ(Blits(video), Blit(0, 0, c.glyph % 997 + 1, 1));
  }
  // 8-bit text means its bytes as code points 0-255.
  EXPECT_EQ(fonts[0].StringWidth("\x80"), 0x80 + 1);
  EXPECT_EQ(fonts[1].StringWidth("\x80"), 0x20ac % 997 + 1);
}

// UTF-16, as scripts hold their strings, is read by code point: a surrogate
// pair is one character, a lone surrogate U+FFFD; measured, drawn and laid
// out as the same code points are.
TEST(FontDraw, Utf16TextIsReadByCodePoint) {
  const struct {
    std::u16string utf16;
    std::u32string code_points;
  } cases[] = {
      {u"A\u00e9\u20ac", U"A\u00e9\u20ac"},
      {u"\xD83D\xDE00", U"\U0001F600"},
      {u"\xD83Dx", U"\xFFFDx"},
      {u"\xDE00\xD83D", U"\xFFFD\xFFFD"},
      {u"ab \xD83D\xDE00\n\u2019 c\xDE00  d", U"ab \U0001F600\n\u2019 c\xFFFD  d"},
  };
  RecordingVideo video;
  std::vector<Image32> every_bmp_glyph;  // U+FFFD included; glyph i is i % 13 + 1 wide
  for (int i = 0; i < 0xFFFE; ++i) every_bmp_glyph.emplace_back(i % 13 + 1, 1);
  const Font fonts[] = {WidthCodedFont(video.Table(), 256), LoadedFont(video.Table(), every_bmp_glyph)};
  for (const auto& c : cases) {
    for (const Font& font : fonts) {
      SCOPED_TRACE(testing::Message() << font.GetGlyphCount() << " glyphs, " << c.utf16.size() << " units");
      EXPECT_EQ(font.StringWidth(c.utf16), font.StringWidth(c.code_points));
      std::string drawn[2];
      for (int form = 0; form < 2; ++form) {
        video.Clear();
        ASSERT_TRUE(form == 0 ? font.DrawText(3, 4, c.utf16) : font.DrawText(3, 4, c.code_points));
        ASSERT_TRUE(form == 0 ? font.DrawTextBox(0, 20, 600, 1, 0, c.utf16)
                              : font.DrawTextBox(0, 20, 600, 1, 0, c.code_points));
        drawn[form] = Blits(video);
      }
      EXPECT_NE(drawn[0], "");
      EXPECT_EQ(drawn[0], drawn[1]);
    }
  }
  // Joined, a pair is one '?' in a font without it; lone, each is U+FFFD.
  EXPECT_EQ(fonts[1].StringWidth(u"\xD83D\xDE00"), '?' % 13 + 1);
  EXPECT_EQ(fonts[1].StringWidth(u"\xDE00\xD83D"), 2 * (0xFFFD % 13 + 1));
}

// A width is counted as far as INT_MAX and stays there.
TEST(FontLoad, WidthsStopAtIntMax) {
  const Font font = WidthCodedFont(kNoDriver, 256);  // glyph 255 is 256 wide
  const size_t most = INT_MAX / 256;
  EXPECT_EQ(font.StringWidth(std::string(most, '\xff')), int(most * 256));
  EXPECT_EQ(font.StringWidth(std::string(most + 1, '\xff')), INT_MAX);
  EXPECT_EQ(font.StringWidth(std::u16string(most + 1, u'\xff')), INT_MAX);
}

TEST(FontDraw, DrawsTheCurrentColourIntoTheFrame) {
  RecordingVideo video;
  std::vector<Image32> glyphs = LayoutGlyphs();
  glyphs['a'].SetPixel(1, 0, RGBA{255, 255, 255, 0});  // a transparent hole
  Font font = LoadedFont(video.Table(), glyphs, 2);
  ASSERT_TRUE(font.SetColor(RGBA{0, 255, 0, 255}));
  ASSERT_TRUE(font.DrawText(10, 10, "a"));
  // An opaque glyph pixel in an opaque colour has alpha 254: nearly all green over black.
  EXPECT_GE(video.Pixel(10, 10).green, 250);
  EXPECT_EQ(video.Pixel(10, 10).red, 0);
  EXPECT_EQ(video.Pixel(10, 10).blue, 0);
  EXPECT_EQ(video.Pixel(11, 10), kOpaqueBlack);
  EXPECT_EQ(video.Pixel(12, 10), kOpaqueBlack);
}

TEST(FontDraw, TextBoxLaysOutWords) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> blits;  // relative to the box at (10, 20), offset 3
  };
  const int y = 23;
  const Case cases[] = {
      {"wraps_to_left_edge",
       "ab cd ef",
       9,
       {Blit(10, y, 2), Blit(12, y, 2), Blit(10, y + 12, 2), Blit(12, y + 12, 2), Blit(10, y + 24, 2),
        Blit(12, y + 24, 2)}},
      {"fits_on_one_line", "ab cd", 11, {Blit(10, y, 2), Blit(12, y, 2), Blit(17, y, 2), Blit(19, y, 2)}},
      {"line_feeds_draw_glyph_10_and_indent",
       "a\n\nb",
       100,
       {Blit(10, y, 2), Blit(10, y + 12, 5), Blit(10, y + 24, 5), Blit(18, y + 24, 2)}},
      {"first_word_too_wide_goes_to_second_line", "WW", 15, {Blit(10, y + 12, 10), Blit(20, y + 12, 10)}},
      {"leading_space_is_one_space", "   a", 100, {Blit(13, y, 2)}},
      {"spaces_and_tabs_count_as_one", "a \t  b", 100, {Blit(10, y, 2), Blit(15, y, 2)}},
      {"crlf_is_one_line_feed", "a\r\nb", 100, {Blit(10, y, 2), Blit(10, y + 12, 5), Blit(18, y + 12, 2)}},
      {"trailing_space_draws_nothing", "a  ", 100, {Blit(10, y, 2)}},
      {"bytes_above_127_are_word_characters", "\xa0\xe9", 100, {Blit(10, y, 2), Blit(12, y, 2)}},
  };
  RecordingVideo video;
  const Font font = LoadedFont(video.Table(), LayoutGlyphs());
  for (const Case& c : cases) {
    video.Clear();
    ASSERT_TRUE(font.DrawTextBox(10, 20, c.width, 1, 3, c.text));
    EXPECT_EQ(Blits(video), Join(c.blits)) << c.name;
  }
  video.Clear();
  EXPECT_TRUE(font.DrawTextBox(10, 20, 100, 100, 0, ""));
  EXPECT_EQ(Blits(video), "");
}

TEST(FontDraw, VeryLongWordsAreDrawnWhole) {
  RecordingVideo video;
  const Font font = LoadedFont(video.Table(), LayoutGlyphs());
  ASSERT_TRUE(font.DrawTextBox(0, 0, 320, 240, 0, std::string(600, 'a') + " b"));
  // The word runs on to the screen's right side (160 glyphs of 2 show), then "b" wraps to the left edge.
  const std::vector<DriverCall> blits = video.CallsNamed("BlitImage");
  ASSERT_EQ(blits.size(), 161u);
  EXPECT_EQ(video.BlitRect(blits[159]), (std::vector<long long>{318, 12, 2, 4}));
  EXPECT_EQ(video.BlitRect(blits[160]), (std::vector<long long>{0, 24, 2, 4}));
}

// Text anywhere, of any length: only the glyphs that reach the clipping
// rectangle are blitted, each where the whole text would put it, and a box
// ends at its first line below the rectangle.
TEST(FontDraw, FarOffOrEndlessTextBlitsOnlyWhatShows) {
  struct Case {
    const char* name;
    bool box;  // DrawTextBox(x, y, width, 1, offset, text), else DrawText(x, y, text)
    int x, y, width, offset;
    std::string text;
    std::vector<std::string> blits;
  };
  const std::string megabyte_of_words = [] {
    std::string text;
    for (int i = 0; i < 500000; ++i) text += "ab ";
    return text;
  }();
  const std::string megabyte_word(1 << 20, 'a');
  const Case cases[] = {
      {"ends just inside the left side",
       false,
       -(1 << 21) + 13,
       8,
       0,
       0,
       megabyte_word,
       {Blit(9, 8, 2), Blit(11, 8, 2)}},
      {"runs past the right side", false, 36, 20, 0, 0, megabyte_word, {Blit(36, 20, 2), Blit(38, 20, 2)}},
      {"above", false, 10, 6, 0, 0, megabyte_word, {}},
      {"below", false, 10, 22, 0, 0, megabyte_word, {}},
      {"far off", false, INT32_MIN, INT32_MAX, 0, 0, megabyte_word, {}},
      {"a word a line", true, 10, 0, 1, 0, megabyte_of_words, {Blit(10, 12, 2), Blit(12, 12, 2)}},
      {"lines from far above", true, 10, INT32_MIN, 1, INT32_MIN, megabyte_of_words, {}},
      {"the 1000th line in the rectangle",
       true,
       10,
       0,
       1,
       12 - 12 * 1000,
       megabyte_of_words,
       {Blit(10, 12, 2), Blit(12, 12, 2)}},
      {"box below", true, 10, INT32_MAX, INT32_MAX, INT32_MAX, megabyte_of_words, {}},
  };
  RecordingVideo video;
  const Font font = LoadedFont(video.Table(), LayoutGlyphs());
  video.Table().SetClippingRectangle(10, 10, 30, 12);  // x 10 to 39, y 10 to 21
  for (const Case& c : cases) {
    video.Clear();
    ASSERT_TRUE(c.box ? font.DrawTextBox(c.x, c.y, c.width, 1, c.offset, c.text) : font.DrawText(c.x, c.y, c.text));
    EXPECT_EQ(Blits(video), Join(c.blits)) << c.name;
  }
}

TEST(SystemFont, BuiltFromAFreeFontAndNamedInSystemIni) {
  std::string name;
  ASSERT_TRUE(ReadConfigString(host::GameFiles(), TALVON_DIST "/system/system.ini", "", "Font", name, 512, ""));
  ASSERT_EQ(name, "system.rfn");
  Font font(kNoDriver);
  ASSERT_TRUE(font.Load(host::GameFiles(), TALVON_DIST "/system/" + name));
  // Text boxes advance 12 pixels a line: the cells may reach one row further,
  // for accents on capitals and the underscore.
  EXPECT_GE(font.GetHeight(), 10);
  EXPECT_LE(font.GetHeight(), 13);
  EXPECT_GT(font.StringWidth(" "), 0);
  EXPECT_GT(font.StringWidth("Hello, world"), 40);
  EXPECT_LT(font.StringWidth("Hello, world"), 90);
  // Anti-aliased: 'a' has partly covered pixels, and the Windows-1252 euro sign exists.
  const Image32& a = font.GetGlyph('a');
  bool partial = false;
  for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
    const uint8_t alpha = a.GetPixels()[i].alpha;
    partial = partial || (alpha > 0 && alpha < 255);
    EXPECT_EQ(a.GetPixels()[i].red, 255);
  }
  EXPECT_TRUE(partial);
  EXPECT_GT(font.GetGlyph(0x80).GetWidth(), 0);
  EXPECT_GT(font.GetGlyph(0xe9).GetWidth(), 0);
}

}  // namespace
}  // namespace talvon
