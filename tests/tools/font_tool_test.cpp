// talvon-tool font, run as a game maker would run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "resources/Font.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

// For what is only read, never drawn: no driver makes its images.
const VideoDriver kNoDriver;

using test::TempDir;

// The outline font test needs this font installed and fails, rather than skips, without it.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

test::ToolRun FontMaker(const TempDir& dir, const std::string& args) {
  return test::RunTalvonTool(dir, "font " + args);
}

// A Unicode-encoded BDF font: 'A' (6 rows from the baseline up), 'g' (two
// rows below it), 'e' with acute accent and the euro sign, and space.
const char kBdf[] = R"(STARTFONT 2.1
FONT -fixture-test-medium-r-normal--8-80-75-75-c-60-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 6 8 0 -2
STARTPROPERTIES 4
FONT_ASCENT 6
FONT_DESCENT 2
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 5
STARTCHAR space
ENCODING 32
SWIDTH 500 0
DWIDTH 4 0
BBX 1 1 0 0
BITMAP
00
ENDCHAR
STARTCHAR A
ENCODING 65
SWIDTH 500 0
DWIDTH 6 0
BBX 5 6 0 0
BITMAP
20
50
88
F8
88
88
ENDCHAR
STARTCHAR g
ENCODING 103
SWIDTH 500 0
DWIDTH 5 0
BBX 4 5 0 -2
BITMAP
70
90
70
10
E0
ENDCHAR
STARTCHAR eacute
ENCODING 233
SWIDTH 500 0
DWIDTH 5 0
BBX 3 1 1 5
BITMAP
E0
ENDCHAR
STARTCHAR Euro
ENCODING 8364
SWIDTH 500 0
DWIDTH 6 0
BBX 2 2 0 2
BITMAP
C0
40
ENDCHAR
ENDFONT
)";

// Draws a glyph as text by alpha alone, ignoring colour. A partly transparent pixel becomes '?',
// so a bitmap font that came out smoothed fails the comparisons.
std::string Rows(const Image32& glyph) {
  std::string rows;
  for (int y = 0; y < glyph.GetHeight(); ++y) {
    for (int x = 0; x < glyph.GetWidth(); ++x) {
      const uint8_t alpha = glyph.GetPixel(x, y).alpha;
      rows += alpha == 255 ? '#' : alpha == 0 ? '.' : '?';
    }
    rows += '\n';
  }
  return rows;
}

// Converts the BDF fixture and reads the result back with the runtime's own Font class, so the
// tool and the loader are checked against each other.
TEST(FontMaker, BitmapFontGlyphsLandOnTheBaseline) {
  TempDir dir;
  const std::string bdf = dir.Write("fixture.bdf", kBdf);
  const test::ToolRun run = FontMaker(dir, bdf + " " + (dir / "out.rfn"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("8 pixels high"), std::string::npos) << run.out;
  Font font(kNoDriver);
  ASSERT_TRUE(font.Load(host::GameFiles(), dir / "out.rfn"));
  EXPECT_EQ(font.GetHeight(), 8);  // 6 above the baseline, 2 below
  // Each row is a hex byte read from its high bit: 0x20 is 00100000, giving "..#...". The bitmap
  // is 5 wide, but DWIDTH 6 sets the glyph's width, so a blank column follows. Its 6 rows end at
  // the baseline, leaving the 2 descent rows empty.
  EXPECT_EQ(Rows(font.GetGlyph('A')),
            "..#...\n"
            ".#.#..\n"
            "#...#.\n"
            "#####.\n"
            "#...#.\n"
            "#...#.\n"
            "......\n"
            "......\n");
  // BBX 4 5 0 -2 puts the lowest row 2 below the baseline, so the top one is 3 above it: with an
  // ascent of 6, the ink starts at row 6 - 3 = 3 and fills the cell to its last row.
  EXPECT_EQ(Rows(font.GetGlyph('g')),
            ".....\n"
            ".....\n"
            ".....\n"
            ".###.\n"
            "#..#.\n"
            ".###.\n"
            "...#.\n"
            "###..\n");
  // Byte 0xe9 is e-acute and byte 0x80 the euro sign, as in Windows-1252.
  EXPECT_EQ(Rows(font.GetGlyph(0xe9)).substr(0, 6), ".###.\n");
  // The euro's bitmap is only 2 pixels wide; 6 is its DWIDTH.
  EXPECT_EQ(font.GetGlyph(0x80).GetWidth(), 6);
  EXPECT_EQ(font.GetGlyph(' ').GetWidth(), 4);
  std::string blank;
  for (int y = 0; y < 8; ++y) blank += "....\n";
  EXPECT_EQ(Rows(font.GetGlyph(' ')), blank);
  // Control codes and characters the font lacks are empty.
  EXPECT_EQ(font.GetGlyph('\n').GetWidth(), 0);
  EXPECT_EQ(font.GetGlyph('B').GetWidth(), 0);
  EXPECT_NE(run.err.find(" 66 "), std::string::npos) << run.err;  // 'B' is reported missing
  EXPECT_EQ(run.err.find(" 10 "), std::string::npos) << run.err;  // a control code is not
}

// Converts the same font at the same size with and without --mono, then counts pixels over all 256
// glyphs instead of comparing shapes, which could vary with the font's version.
TEST(FontMaker, OutlineFontIsAntiAliasedUnlessMono) {
  TempDir dir;
  ASSERT_EQ(FontMaker(dir, "--size 10 " + kDejaVu + " " + (dir / "aa.rfn")).status, 0);
  ASSERT_EQ(FontMaker(dir, "--mono --size 10 " + kDejaVu + " " + (dir / "mono.rfn")).status, 0);
  Font aa(kNoDriver), mono(kNoDriver);
  ASSERT_TRUE(aa.Load(host::GameFiles(), dir / "aa.rfn"));
  ASSERT_TRUE(mono.Load(host::GameFiles(), dir / "mono.rfn"));
  int partial_aa = 0, partial_mono = 0, ink_mono = 0;
  for (int c = 0; c < 256; ++c) {
    for (const Font* font : {&aa, &mono}) {
      const Image32& g = font->GetGlyph(c);
      EXPECT_EQ(g.GetHeight(), font->GetHeight()) << c;  // one height for all, control codes included
      // An empty glyph has no pixels to read, so its loop runs zero times.
      for (int i = 0; i < (g.IsEmpty() ? 0 : g.GetWidth() * g.GetHeight()); ++i) {
        const uint8_t alpha = g.GetPixels()[i].alpha;
        const bool partial = alpha != 0 && alpha != 255;
        (font == &aa ? partial_aa : partial_mono) += partial;
        if (font == &mono) ink_mono += alpha == 255;
      }
    }
  }
  // The large minimums keep blank glyphs from passing: a font without any ink would also have no
  // partial pixels, so the mono count of zero means something only beside ink_mono.
  EXPECT_GT(partial_aa, 1000);
  EXPECT_EQ(partial_mono, 0);
  EXPECT_GT(ink_mono, 1000);
  // Bigger sizes make wider text.
  ASSERT_EQ(FontMaker(dir, "--size 20 " + kDejaVu + " " + (dir / "big.rfn")).status, 0);
  Font big(kNoDriver);
  ASSERT_TRUE(big.Load(host::GameFiles(), dir / "big.rfn"));
  // Twice the size should give about twice the width; asking for more than one and a half times
  // leaves room for advances rounded to whole pixels. A width of 25 at size 10 would need at least
  // 38 here, as 25 * 3 / 2 is 37.
  EXPECT_GT(big.StringWidth("Hello"), aa.StringWidth("Hello") * 3 / 2);
}

// Tells the exit codes apart: 0 for help, 2 for a command line that makes no sense, 1 for a sound
// one whose files cannot be read or written.
TEST(FontMaker, ExplainsItselfAndRefusesBadArguments) {
  TempDir dir;
  const test::ToolRun help = FontMaker(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: talvon-tool font"), std::string::npos);
  EXPECT_NE(help.out.find("Windows-1252"), std::string::npos);
  EXPECT_EQ(FontMaker(dir, "").status, 2);
  // Neither a nor b is created by the test, so a status of 2 rather than 1 shows that the size is
  // refused before the font is opened.
  EXPECT_EQ(FontMaker(dir, "--size 0 a b").status, 2);
  EXPECT_EQ(FontMaker(dir, "--bogus a b").status, 2);
  const test::ToolRun missing = FontMaker(dir, (dir / "none.ttf") + " " + (dir / "out.rfn"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read font"), std::string::npos);
  // A failed run must not leave an output file behind that could be taken for a font.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.rfn"));
  // The input is a real font here, so that the missing output directory is what makes the run
  // fail.
  const test::ToolRun unwritable = FontMaker(dir, kDejaVu + " " + (dir / "no/such/dir/out.rfn"));
  EXPECT_EQ(unwritable.status, 1);
}

}  // namespace
}  // namespace talvon
