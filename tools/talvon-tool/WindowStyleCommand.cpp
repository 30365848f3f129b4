// talvon-tool windowstyle: a PNG of the nine parts of a frame on a 3 x 3 grid
// -> .rws version 2.
#include <cstdio>
#include <numeric>

#include "platform/host/Terminal.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/EngineWriters.h"
#include "tools/talvon-tool/SheetCells.h"

namespace talvon::tool {

namespace {

const char kName[] = "windowstyle";

const char kUsage[] =
    "Usage: talvon-tool windowstyle PICTURE.png OUTPUT.rws [options]\n"
    "\n"
    "Makes a Talvon window style (.rws, version 2) from a picture of the nine parts\n"
    "of a window's frame laid out as they appear around a window:\n"
    "\n"
    "    upper-left corner   top edge     upper-right corner\n"
    "    left edge           background   right edge\n"
    "    lower-left corner   bottom edge  lower-right corner\n"
    "\n"
    "By default the picture is a grid of nine equal cells, so its width and height\n"
    "must divide by 3. Parts of different sizes are given by the widths of the three\n"
    "columns and the heights of the three rows. Edges and the background are tiled\n"
    "when a window is drawn, never stretched.\n"
    "\n"
    "Options:\n"
    "  --columns A,B,C  widths of the left, middle and right column in pixels\n"
    "  --rows A,B,C     heights of the top, middle and bottom row in pixels\n"
    "  --help           show this text\n";

// The file's part order, as grid cells (column, row).
constexpr int kPartCells[WindowStyle::kPartCount][2] = {
    {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1},
};

// The three sizes an option gives, or none when it isn't given.
bool ParseGrid(const CommandLine& line, const char* option, std::vector<int>& sizes, std::string& error) {
  // An absent option counts as success and leaves sizes as it came in. RunWindowStyle passes an
  // empty list, and FitGrid takes that emptiness to mean that no sizes were given.
  const std::string* given = line.Value(option);
  if (!given || ParseInts(*given, ",", 3, 1, 65535, sizes)) return true;
  error = std::string("--") + option + " needs three sizes in pixels, like 8,16,8";
  return false;
}

// The given sizes must fill the side; without them it splits into thirds.
bool FitGrid(const char* option, int side, std::vector<int>& sizes, std::string& error) {
  // The first letter is enough to tell the side because the callers pass only "columns" and
  // "rows".
  const char* side_name = option[0] == 'c' ? "width" : "height";
  if (sizes.empty()) {
    // A side of 48 becomes 16, 16, 16; a side of 50 leaves a remainder of 2 and is refused, since
    // the cells must be equal whole pixels.
    if (side % 3 == 0) {
      sizes.assign(3, side / 3);
      return true;
    }
    error = std::string("the picture's ") + side_name + " (" + std::to_string(side) +
            " pixels) does not divide into 3 equal cells; give --" + option;
    return false;
  }
  // The sum must match exactly, so that the cells neither leave a strip of the picture out nor
  // reach past its edge: 8,16,8 fits a side of 32 but not one of 40.
  const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
  if (total == side) return true;
  error = std::string("the ") + option + " given add up to " + std::to_string(total) + " pixels, the picture has " +
          std::to_string(side);
  return false;
}

}  // namespace

int RunWindowStyle(int argc, char** argv) {
  CommandLine line;
  // A result of 0 or more is the exit status to return at once; a negative one means the command
  // goes on.
  if (const int done = StartCommand(argc, argv, kName, kUsage, {{"columns", "rows"}, {}}, line); done >= 0) return done;
  std::string error;
  if (line.Files().size() != 2) return UsageError(kName, "give a PNG picture and the .rws file to write");
  const std::string& output = line.Files()[1];

  std::vector<int> columns, rows;
  // The options are parsed before the picture is loaded, so a malformed one ends as a usage error
  // whatever the picture holds.
  if (!ParseGrid(line, "columns", columns, error) || !ParseGrid(line, "rows", rows, error)) {
    return UsageError(kName, error);
  }
  Image32 picture;
  // The order matters: the picture must be loaded before its sides can be measured, and once both
  // FitGrid calls succeed, columns and rows hold the three entries that the indexing below relies
  // on.
  if (!LoadPicture(line.Files()[0], picture, error) || !FitGrid("columns", picture.GetWidth(), columns, error) ||
      !FitGrid("rows", picture.GetHeight(), rows, error)) {
    return Fail(kName, error);
  }
  // Each start is the sum of the sizes before it: 8,16,8 gives 0, 8 and 24.
  const int column_start[3] = {0, columns[0], columns[0] + columns[1]};
  const int row_start[3] = {0, rows[0], rows[0] + rows[1]};
  std::array<Image32, WindowStyle::kPartCount> parts;
  for (int part = 0; part < WindowStyle::kPartCount; ++part) {
    // The parts run clockwise from the upper-left corner, with the background last. Part 3 is
    // column 2, row 1, the right edge: with 8,16,8 both ways it is copied from x 24, y 8, 8 wide
    // and 16 high.
    const int column = kPartCells[part][0], row = kPartCells[part][1];
    CopyCell(picture, column_start[column], row_start[row], columns[column], rows[row], parts[part]);
  }
  // Nothing is written until the options, picture and sizes have passed, so a failure in those
  // leaves an existing output file as it was.
  if (!WriteBytes(output, EncodeWindowStyle(parts), error)) return Fail(kName, error);
  host::PrintfForTerminal(stdout, "talvon-tool windowstyle: wrote '%s': corners %d x %d, background %d x %d\n",
                          output.c_str(), columns[0], rows[0], columns[1], rows[1]);
  return 0;
}

}  // namespace talvon::tool
