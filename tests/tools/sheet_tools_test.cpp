// talvon-tool spriteset and windowstyle: PNG sheets cut into .rss and .rws
// files, read back with the runtime's own readers, and the sheets they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "resources/SpritesetFile.h"
#include "resources/WindowStyle.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

// For what is only read, never drawn: no driver makes its images.
const VideoDriver kNoDriver;

using test::TempDir;

// Alpha and colour both count, so a fully transparent pixel must also keep its red, green and blue
// to be the same.
bool Same(RGBA a, RGBA b) { return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha; }

// Takes a plain function pointer, so a lambda passed as pixel cannot capture anything. The result
// is the picture's full path, ready for a command line.
std::string WritePicture(const TempDir& dir, const std::string& name, int width, int height,
                         RGBA (*pixel)(int x, int y)) {
  // The width becomes size_t before the multiplication, so the product is not computed in int.
  // Pixels lie row by row from the top, as the index below fills them.
  std::vector<RGBA> pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = pixel(x, y);
  }
  std::string message;
  // EXPECT and not ASSERT, since gtest's fatal checks need a function that returns void.
  EXPECT_TRUE(WritePng(dir / name, width, height, pixels.data(), message)) << message;
  return dir / name;
}

// A sheet of 3 columns and 4 rows (up, right, down, left) of 4 x 6 frames.
// Each frame shows its row and column in its colour, opaque in x 1..2 and
// y 2..5; frame (1, 0) also at (0, 1), which widens the opaque box; the last
// frame of the left row is empty, so that row has two frames.
RGBA SheetPixel(int x, int y) {
  // Splits a sheet position into its frame and the place inside it: x 4, y 1 is column 1, row 0,
  // fx 0, fy 1, the single pixel that widens the box.
  const int column = x / 4, row = y / 6, fx = x % 4, fy = y % 6;
  const bool opaque = (fx >= 1 && fx <= 2 && fy >= 2) || (column == 1 && row == 0 && fx == 0 && fy == 1);
  // Comes after opaque is worked out and overrides it: this frame has no opaque pixel at all,
  // which is what makes the tool leave it out.
  if (row == 3 && column == 2) return RGBA{0, 0, 0, 0};
  // Red tells the row and green the column: row 3, column 1 gives 160 and 50. Blue grows with fy,
  // so a frame cut a line too high or low differs even where it is transparent. The largest value
  // is 160, so the casts lose nothing.
  return RGBA{static_cast<uint8_t>(50 * row + 10), static_cast<uint8_t>(40 * column + 10),
              static_cast<uint8_t>(20 * fy), static_cast<uint8_t>(opaque ? 255 : 0)};
}

// A failed ASSERT leaves this helper only; the calling test goes on to its next frame.
void ExpectFrameFromSheet(const SpriteFrame& frame, int row, int column) {
  // The size is settled first, because the loops below read 4 x 6 pixels whatever the frame holds.
  ASSERT_EQ(frame.GetWidth(), 4);
  ASSERT_EQ(frame.GetHeight(), 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 4; ++x) {
      ASSERT_TRUE(Same(frame.GetPixel(x, y), SheetPixel(column * 4 + x, row * 6 + y)))
          << "row " << row << " column " << column << " at " << x << "," << y;
    }
  }
}

TEST(SpritesetTool, FourRowSheetWalksInEightDirections) {
  TempDir dir;
  const std::string sheet = WritePicture(dir, "hero.png", 12, 24, SheetPixel);
  const test::ToolRun run =
      test::RunTalvonTool(dir, "spriteset " + sheet + " " + (dir / "hero.rss") + " --frame 4x6 --delay 5");
  ASSERT_EQ(run.status, 0) << run.err;
  SpritesetFile spriteset;
  ASSERT_TRUE(spriteset.Read(host::GameFiles(), dir / "hero.rss"));
  EXPECT_EQ(spriteset.GetFrameWidth(), 4);
  EXPECT_EQ(spriteset.GetFrameHeight(), 6);
  // ASSERT, since the loop below asks for directions 0 to 7 by index.
  ASSERT_EQ(spriteset.GetDirectionCount(), 8);
  // up, up-right, right, down-right, down, down-left, left, up-left
  const int row_of_direction[8] = {0, 1, 1, 1, 2, 3, 3, 3};
  for (int direction = 0; direction < 8; ++direction) {
    // The diagonals borrow the side rows: directions 1 and 3 show the right row, 5 and 7 the left
    // one.
    const int row = row_of_direction[direction];
    // The left row gives 2 because its third frame is empty. The direction is printed on failure,
    // as the loop runs the same check for eight of them.
    ASSERT_EQ(spriteset.GetFrameCount(direction), row == 3 ? 2 : 3) << direction;
    for (int frame = 0; frame < spriteset.GetFrameCount(direction); ++frame) {
      ExpectFrameFromSheet(*spriteset.GetFrame(direction, frame), row, frame);
      EXPECT_EQ(spriteset.GetFrameDelay(direction, frame), 5);
    }
  }
  // Without --base the base is the box around the opaque pixels of the frames together, both ends
  // included: x 1..2 and y 2..5, widened to x 0..2 and y 1..5 by the one pixel at (0, 1) in a
  // single frame.
  EXPECT_EQ(spriteset.GetBaseX1(), 0);
  EXPECT_EQ(spriteset.GetBaseY1(), 1);
  EXPECT_EQ(spriteset.GetBaseX2(), 2);
  EXPECT_EQ(spriteset.GetBaseY2(), 5);
}

TEST(SpritesetTool, JsonBesideTheSheetGivesSizeDelaysAndBase) {
  TempDir dir;
  const std::string sheet = WritePicture(dir, "hero.png", 12, 24, SheetPixel);
  // The tool is not told of this file: it finds hero.json by the name of hero.png. The last list
  // has two delays, as the empty frame needs none.
  dir.Write("hero.json", R"({"frameWidth": 4, "frameHeight": 6, "base": [1, 4, 2, 5],
                            "delays": [[1, 2, 3], [4, 5, 6], [7, 8, 9], [10, 11]]})");
  const test::ToolRun run = test::RunTalvonTool(dir, "spriteset " + sheet + " " + (dir / "hero.rss"));
  ASSERT_EQ(run.status, 0) << run.err;
  SpritesetFile spriteset;
  ASSERT_TRUE(spriteset.Read(host::GameFiles(), dir / "hero.rss"));
  // Delays are given by sheet row and read back by direction: direction 0 is row 0, whose third
  // delay is 3.
  EXPECT_EQ(spriteset.GetFrameDelay(0, 2), 3);
  EXPECT_EQ(spriteset.GetFrameDelay(3, 0), 4);  // down-right is the right row
  // Direction 4 is down, the sheet's row 2: the second of 7, 8, 9.
  EXPECT_EQ(spriteset.GetFrameDelay(4, 1), 8);
  // Direction 7 is up-left and uses the left row, the second of 10, 11.
  EXPECT_EQ(spriteset.GetFrameDelay(7, 1), 11);
  // The opaque pixels alone would give 0 and 1 here, so 1 and 4 show that the JSON's base wins.
  EXPECT_EQ(spriteset.GetBaseX1(), 1);
  EXPECT_EQ(spriteset.GetBaseY1(), 4);

  // A one-row sheet is one direction, for a chest or a door; options beat the JSON.
  const std::string chest = WritePicture(dir, "chest.png", 8, 6, SheetPixel);
  // The frame size comes from the JSON and fits, as 8 x 6 holds two frames of 4 x 6. Only the
  // delays clash, and overriding the base does not excuse them.
  ASSERT_EQ(test::RunTalvonTool(dir, "spriteset " + chest + " " + (dir / "chest.rss") + " --json " +
                                         (dir / "hero.json") + " --base 0,0,3,5")
                .status,
            1);  // four rows of delays for a sheet of one
  // No chest.json lies beside this sheet, so the size has to come from --frame.
  const test::ToolRun one_row =
      test::RunTalvonTool(dir, "spriteset " + chest + " " + (dir / "chest.rss") + " --frame 4x6 --base 0,0,3,5");
  ASSERT_EQ(one_row.status, 0) << one_row.err;
  // Reads into the object that still holds the hero, so the single direction below also shows that
  // Read replaces what was there.
  ASSERT_TRUE(spriteset.Read(host::GameFiles(), dir / "chest.rss"));
  EXPECT_EQ(spriteset.GetDirectionCount(), 1);
  EXPECT_EQ(spriteset.GetFrameCount(0), 2);
  // The opaque pixels end at x 2, so a 3 can only come from the option.
  EXPECT_EQ(spriteset.GetBaseX2(), 3);
}

// One sheet the tool must turn down. The hero sheet is the same for each case; only the JSON and
// the options differ.
struct SheetRefusal {
  const char* what;
  const char* json;  // beside the sheet, or null
  const char* options;
  // 1 when the sheet or its JSON does not fit, 2 when an option itself is malformed.
  int status;
  // A part of what must appear on the error output, not the whole text.
  const char* message;
};

// The brackets balance, so depth is the only thing wrong with it. This string and the next stand
// before the table because it takes their c_str(): objects of one file are initialised in order,
// and the pointers need the strings to exist and stay unchanged.
const std::string kDeepJson = "{\"delays\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
const std::string kLongKeyJson = "{\"" + std::string(100000, 'k') + "\": 1}";

// The first case fails on width alone: 12 pixels hold two frames of 5 and leave 2 over, while 24
// divides by 6.
const SheetRefusal kSpritesetRefusals[] = {
    {"frames that don't divide the sheet", nullptr, "--frame 5x6", 1, "not a whole number of 5 x 6 frames"},
    {"no frame size", nullptr, "", 1, "no frame size"},
    {"bad frame option", nullptr, "--frame 4by6", 2, "--frame needs a size like 16x32"},
    {"bad base option", nullptr, "--frame 4x6 --base 1,2,3", 2, "--base needs four numbers"},
    {"delays of the wrong length", R"({"frameWidth": 4, "frameHeight": 6, "delays": [[1], [1], [1], [1, 1]]})", "", 1,
     "\"delays\" gives row 1 1 delays, but the row has 3 frames"},
    {"unknown key", R"({"frameWidth": 4, "frameHeight": 6, "speed": 3})", "", 1, "unknown key \"speed\""},
    {"negative size", R"({"frameWidth": -4, "frameHeight": 6})", "", 1, "\"frameWidth\" must be a whole number"},
    {"broken JSON", R"({"frameWidth": 4,)", "", 1, "hero.json"},
    {"JSON nested 100,000 deep", kDeepJson.c_str(), "", 1, "hero.json' nests lists and objects more than 64 deep"},
    {"long unknown key", kLongKeyJson.c_str(), "", 1, "unknown key \"kkkkkkkk"},
};

TEST(SpritesetTool, RefusesSheetsItCannotCutWithAMessage) {
  for (const SheetRefusal& refusal : kSpritesetRefusals) {
    // A new directory for each case, so no hero.json or hero.rss of an earlier one can affect the
    // next.
    TempDir dir;
    const std::string sheet = WritePicture(dir, "hero.png", 12, 24, SheetPixel);
    if (refusal.json) dir.Write("hero.json", refusal.json);
    const test::ToolRun run =
        test::RunTalvonTool(dir, "spriteset " + sheet + " " + (dir / "hero.rss") + " " + refusal.options);
    EXPECT_EQ(run.status, refusal.status) << refusal.what;
    // The failure text is cut to 300 characters, or a message quoting the 100,000 letter key would
    // flood the log.
    EXPECT_NE(run.err.find(refusal.message), std::string::npos) << refusal.what << ": " << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 300u) << refusal.what;  // a long value is quoted by an excerpt
    // A refusal must not leave a file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(dir / "hero.rss")) << refusal.what;
  }
  TempDir dir;
  const test::ToolRun missing = test::RunTalvonTool(dir, "spriteset " + (dir / "none.png") + " out.rss --frame 4x6");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read the picture"), std::string::npos);
}

// A 3 x 3 grid: the cell of column c and row r has red 10 + 30 c, green 10 + 30 r.
RGBA GridPixel(int x, int y, int column, int row) {
  // Blue is the place in the whole picture, not in the cell, so a part cut from the right cell but
  // shifted by a pixel still differs.
  return RGBA{static_cast<uint8_t>(10 + 30 * column), static_cast<uint8_t>(10 + 30 * row), static_cast<uint8_t>(x + y),
              255};
}

// The grid cell of each part, in the file's order of parts.
constexpr int kPartCell[9][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};

// Takes the widths and heights the grid was cut by and checks the nine parts against the picture
// they came from.
void ExpectParts(const WindowStyle& style, const int columns[3], const int rows[3]) {
  for (int part = 0; part < WindowStyle::kPartCount; ++part) {
    const Image32& image = style.GetPart(static_cast<WindowStyle::Part>(part));
    const int column = kPartCell[part][0], row = kPartCell[part][1];
    ASSERT_EQ(image.GetWidth(), columns[column]) << part;
    ASSERT_EQ(image.GetHeight(), rows[row]) << part;
    // The cell's upper-left corner is the sum of the columns and rows before it: with columns 2,
    // 8, 2 and rows 3, 6, 3, cell (2, 2) starts at 10, 9.
    int left = 0, top = 0;
    for (int c = 0; c < column; ++c) left += columns[c];
    for (int r = 0; r < row; ++r) top += rows[r];
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        ASSERT_TRUE(Same(image.GetPixel(x, y), GridPixel(left + x, top + y, column, row))) << part;
      }
    }
  }
}

bool ReadStyle(const std::string& path, WindowStyle& style) {
  const std::string bytes = test::ReadFile(path);
  // The string holds char and the reader wants uint8_t, hence the cast; the size is passed along,
  // so zero bytes in the file do not end it.
  host::ByteReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return style.Read(reader);
}

TEST(WindowStyleTool, GridCellsBecomeTheNineParts) {
  TempDir dir;
  const std::string equal =
      WritePicture(dir, "equal.png", 12, 12, [](int x, int y) { return GridPixel(x, y, x / 4, y / 4); });
  // No --columns or --rows: the tool cuts equal thirds, 12 / 3 = 4 pixels each way.
  const test::ToolRun run = test::RunTalvonTool(dir, "windowstyle " + equal + " " + (dir / "equal.rws"));
  ASSERT_EQ(run.status, 0) << run.err;
  WindowStyle style(kNoDriver);
  ASSERT_TRUE(ReadStyle(dir / "equal.rws", style));
  const int thirds[3] = {4, 4, 4};
  ExpectParts(style, thirds, thirds);

  // Columns of 2, 8, 2 and rows of 3, 6, 3 pixels.
  const std::string framed = WritePicture(dir, "framed.png", 12, 12, [](int x, int y) {
    // The borders match the options below: x 0..1, 2..9 and 10..11, y 0..2, 3..8 and 9..11.
    return GridPixel(x, y, x < 2 ? 0 : x < 10 ? 1 : 2, y < 3 ? 0 : y < 9 ? 1 : 2);
  });
  // One option has its value after a space and the other after an equals sign; both forms must
  // work.
  const test::ToolRun sized =
      test::RunTalvonTool(dir, "windowstyle " + framed + " " + (dir / "framed.rws") + " --columns 2,8,2 --rows=3,6,3");
  ASSERT_EQ(sized.status, 0) << sized.err;
  ASSERT_TRUE(ReadStyle(dir / "framed.rws", style));
  const int columns[3] = {2, 8, 2}, rows[3] = {3, 6, 3};
  ExpectParts(style, columns, rows);
}

TEST(WindowStyleTool, RefusesGridsThatDoNotFit) {
  TempDir dir;
  // Only the width is at fault: 12 divides into 3, 10 does not.
  const std::string odd = WritePicture(dir, "odd.png", 10, 12, [](int, int) { return RGBA{1, 2, 3, 255}; });
  const test::ToolRun thirds = test::RunTalvonTool(dir, "windowstyle " + odd + " " + (dir / "out.rws"));
  EXPECT_EQ(thirds.status, 1);
  EXPECT_NE(thirds.err.find("width (10 pixels) does not divide into 3"), std::string::npos) << thirds.err;
  // 2 + 2 + 2 = 6 leaves 4 of the 10 pixels in no column, which is refused rather than cut off.
  const test::ToolRun sum =
      test::RunTalvonTool(dir, "windowstyle " + odd + " " + (dir / "out.rws") + " --columns 2,2,2");
  EXPECT_EQ(sum.status, 1);
  EXPECT_NE(sum.err.find("columns given add up to 6 pixels, the picture has 10"), std::string::npos) << sum.err;
  // A value that is not a number is a wrong command line, so 2 and not the 1 of a grid that does
  // not fit.
  EXPECT_EQ(test::RunTalvonTool(dir, "windowstyle " + odd + " " + (dir / "out.rws") + " --rows 4,x,4").status, 2);
  // Checked once for the three refusals above, which share this output path.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.rws"));
  // Help needs no files, counts as success and goes to the standard output, not the error output.
  const test::ToolRun help = test::RunTalvonTool(dir, "windowstyle --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("upper-left corner"), std::string::npos);
}

}  // namespace
}  // namespace talvon
