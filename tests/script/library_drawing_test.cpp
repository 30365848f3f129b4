// Drawing from scripts: colour masks and their colour objects, clipping,
// text in the current font, windows in the current style, clearing, fades.
#include <string>
#include <vector>

#include "ScriptTest.h"
#include "platform/host/GameFiles.h"
#include "resources/WindowStyle.h"
#include "support/Events.h"
#include "support/RecordingDriver.h"
#include "support/WindowStyleWriter.h"

namespace talvon::test {
namespace {

constexpr RGBA kBlack{0, 0, 0, 255};  // the recording driver's empty frame

// Red text over black: the tint of an opaque glyph in opaque red is a shade
// short of full red.
bool IsRed(RGBA pixel) { return pixel.red >= 250 && pixel.green == 0 && pixel.blue == 0 && pixel.alpha == 255; }

using LibraryDrawingTest = DrawingScriptTest;

TEST_F(LibraryDrawingTest, ApplyColorMaskTakesEachComponentModulo256) {
  const struct {
    const char* color;
    std::vector<long long> masked;
  } cases[] = {
      {"{red: 300, green: -1, blue: 0, alpha: 255}", {44, 255, 0, 255}},
      {"{red: 255, green: 0, blue: 0}", {255, 0, 0, 0}},  // no alpha
      {"{red: 256, green: 1.9, blue: '7', alpha: -256}", {0, 2, 7, 0}},
      {"{red: 'x', green: null, blue: {}, alpha: true}", {0, 0, 0, 1}},
      {"Color(10, 20, 30)", {10, 20, 30, 255}},
      {"DarkGrey", {63, 63, 63, 255}},
      {"{}", {0, 0, 0, 0}},
      {"5", {0, 0, 0, 0}},
      {"'Red'", {0, 0, 0, 0}},
      {"null", {0, 0, 0, 0}},
      {"undefined", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    video_.Clear();
    EXPECT_EQ(Eval(std::string("String(ApplyColorMask(") + c.color + "))"), "undefined");
    const std::vector<DriverCall> masks = video_.CallsNamed("ApplyColorMask");
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].args, c.masked);
  }
}

TEST_F(LibraryDrawingTest, SetClippingRectangleHandsTheDriverItsFourInts) {
  Eval("SetClippingRectangle(1, '2', 30.5, -40.5)");
  EXPECT_EQ(video_.Trace(), "SetClippingRectangle(1, 2, 31, -40)");
}

TEST_F(LibraryDrawingTest, TextDrawsInTheCurrentFontAndColour) {
  EXPECT_EQ(Eval("SetTextColor(Red); DrawText(10, 20, 'ab'); StringWidth('abc') + ' ' + StringWidth(12345)"), "6 10");
  EXPECT_TRUE(IsRed(video_.Pixel(10, 20)));
  EXPECT_TRUE(IsRed(video_.Pixel(13, 23)));
  EXPECT_EQ(video_.Pixel(14, 20), kBlack);
  EXPECT_EQ(video_.Pixel(10, 24), kBlack);

  // Words wrap into the box's width, lines 12 pixels apart, shifted down by the offset.
  Eval("SetTextColor(White); DrawTextBox(100, 100, 5, 0, 3, 'ab cd')");
  EXPECT_EQ(video_.Pixel(100, 103), kOpaqueWhite);
  EXPECT_EQ(video_.Pixel(100, 102), kBlack);
  EXPECT_EQ(video_.Pixel(100, 115), kOpaqueWhite);
  EXPECT_EQ(video_.Pixel(106, 103), kBlack);
}

// Script text reaches the font as code points: a font of more than 256
// glyphs draws a character beyond the code page, one of 256 its byte in the
// code page or '?'. Glyph i is a row of i % 997 + 1 white pixels.
TEST_F(LibraryDrawingTest, TextReachesTheFontAsCodePoints) {
  std::vector<Image32> glyphs;
  for (int i = 0; i < 0x2400; ++i) {
    glyphs.emplace_back(i % 997 + 1, 1);
    for (int x = 0; x <= i % 997; ++x) glyphs.back().SetPixel(x, 0, kOpaqueWhite);
  }
  const std::vector<uint8_t> wide = EncodeRfn(glyphs, 1);
  ASSERT_TRUE(font_.Read(wide.data(), wide.size()));
  // U+233F is glyph 9023, 51 pixels wide.
  EXPECT_EQ(Eval("DrawText(0, 0, '\\u233f'); DrawTextBox(0, 10, 999, 0, 0, '\\u233f'); StringWidth('\\u233f')"), "51");
  for (const int y : {0, 10}) {
    EXPECT_EQ(video_.Pixel(50, y), kOpaqueWhite) << y;
    EXPECT_EQ(video_.Pixel(51, y), kBlack) << y;
  }
  glyphs.resize(256);
  const std::vector<uint8_t> narrow = EncodeRfn(glyphs, 1);
  ASSERT_TRUE(font_.Read(narrow.data(), narrow.size()));
  EXPECT_EQ(Eval("StringWidth('\\u20ac') + ' ' + StringWidth('\\u233f')"),
            std::to_string(0x80 + 1) + " " + std::to_string('?' + 1));
}

// A width past 2^31 - 1 pixels is 2^31 - 1, in 8-bit and in wider text: it
// is not taken to 31 bits as other integer results are.
TEST_F(LibraryDrawingTest, StringWidthStopsAtTheLargestInteger) {
  const std::vector<uint8_t> wide = EncodeRfn(std::vector<Image32>(256, Image32(128, 1)), 1);
  ASSERT_TRUE(font_.Read(wide.data(), wide.size()));
  EXPECT_EQ(Eval("[1 << 23, (1 << 24) - 1, 1 << 24, 1 << 25].map(n => StringWidth('x'.repeat(n))).join(' ') + ' ' +"
                 "  StringWidth('\\u263a'.repeat(1 << 24))"),
            "1073741824 2147483520 2147483647 2147483647 2147483647");
}

TEST_F(LibraryDrawingTest, WithoutAFontTextDrawsNothingAndMeasuresZero) {
  engine_.font = nullptr;
  EXPECT_EQ(Eval("SetTextColor(Red); DrawText(0, 0, 'a'); DrawTextBox(0, 0, 9, 9, 0, 'a'); StringWidth('abc')"), "0");
  EXPECT_EQ(video_.Trace(), "");
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryDrawingTest, DrawWindowFramesTheRectangleInTheCurrentStyle) {
  TempDir files;
  std::array<std::array<int, 2>, 9> sizes;
  sizes.fill({2, 2});
  const std::vector<uint8_t> bytes = EncodeWindowStyle(SizedWindowStyle(sizes));
  WindowStyle style(platform_.screen.Video());
  ASSERT_TRUE(style.Load(host::GameFiles(), files.Write("frame.rws", std::string(bytes.begin(), bytes.end()))));
  engine_.windowStyle = &style;
  Eval("DrawWindow(50, 60, 10, 8)");
  EXPECT_EQ(video_.Pixel(48, 58), (RGBA{1, 0, 0, 255}));  // upper-left corner
  EXPECT_EQ(video_.Pixel(55, 64), (RGBA{9, 0, 0, 255}));  // background
  EXPECT_EQ(video_.Pixel(60, 68), (RGBA{5, 0, 0, 255}));  // lower-right corner
  EXPECT_EQ(video_.Pixel(62, 70), kBlack);

  engine_.windowStyle = nullptr;
  video_.Clear();
  EXPECT_EQ(Eval("DrawWindow(0, 0, 10, 10); 'went on'"), "went on");
  EXPECT_EQ(video_.Trace(), "");
}

TEST_F(LibraryDrawingTest, ClearScreenMasksTheWholeFrameOpaqueBlack) {
  Eval("SetTextColor(Red); DrawText(0, 0, 'a'); ClearScreen()");
  EXPECT_EQ(video_.Pixel(0, 0), kBlack);
  EXPECT_EQ(video_.CallsNamed("ApplyColorMask").at(0).args, (std::vector<long long>{0, 0, 0, 255}));
}

TEST_F(LibraryDrawingTest, FadesOfANegativeDurationTakeNoTime) {
  const int images = video_.LiveImages();
  TestClock clock(platform_.clock, 100, 1);
  // Two clock readings each: the start and one comparison.
  EXPECT_EQ(Eval("var start = GetTime(); FadeOut(-1); FadeIn(-100000); String(FadeIn(0)) + ' ' + (GetTime() - start)"),
            "undefined 7");
  EXPECT_EQ(video_.CountNamed("FlipScreen"), 0u);
  Eval("FadeOut(30)");
  EXPECT_GT(video_.CountNamed("FlipScreen"), 0u);
  EXPECT_EQ(video_.LiveImages(), images);  // each fade frees the frame it grabbed
}

TEST_F(LibraryDrawingTest, ShapesDrawOnTheScreenBlendedByTheirAlpha) {
  Eval(
      "Rectangle(10, 10, 4, 3, Red); OutlinedRectangle(20, 10, 4, 4, Green); Line(30, 10, 33, 13, Blue);"
      "Point(40, 10, White); Rectangle(50, 10, 2, 2, Color(255, 255, 255, 128));"
      "Line(-2147483648, 100, 2147483647, 100, Yellow); Rectangle(0, 0, 0, 5, Red)");
  const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255};
  EXPECT_EQ(video_.Pixel(10, 10), red);
  EXPECT_EQ(video_.Pixel(13, 12), red);
  EXPECT_EQ(video_.Pixel(14, 12), kBlack);
  EXPECT_EQ(video_.Pixel(13, 13), kBlack);
  EXPECT_EQ(video_.Pixel(20, 10), green);
  EXPECT_EQ(video_.Pixel(23, 13), green);
  EXPECT_EQ(video_.Pixel(21, 11), kBlack);  // only the outline
  EXPECT_EQ(video_.Pixel(31, 11), blue);
  EXPECT_EQ(video_.Pixel(33, 13), blue);
  EXPECT_EQ(video_.Pixel(31, 12), kBlack);
  EXPECT_EQ(video_.Pixel(40, 10), (RGBA{255, 255, 255, 255}));
  EXPECT_NEAR(video_.Pixel(50, 10).red, 128, 1);  // half white over black
  EXPECT_EQ(video_.Pixel(0, 100), yellow);        // a line from far beyond the screen, cut to it
  EXPECT_EQ(video_.Pixel(319, 100), yellow);
  EXPECT_EQ(video_.Pixel(0, 0), kBlack);  // no width: nothing
  EXPECT_EQ(Eval("try { Line(1, 2, 3); } catch (e) { 'caught' }"), "<threw>");
  EXPECT_NE(script_->BuildErrorText().find("Line called with less than 5 parameters"), std::string::npos);
}

}  // namespace
}  // namespace talvon::test
