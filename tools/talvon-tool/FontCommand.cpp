// talvon-tool font: makes an .rfn font for Talvon games from a TrueType,
// OpenType, BDF or PCF font.
#include <cstdio>
#include <string>

#include "platform/host/Terminal.h"
#include "resources/RfnFile.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/Rasterizer.h"

namespace talvon::tool {

namespace {

const char kName[] = "font";

const char kUsage[] =
    "Usage: talvon-tool font FONT OUTPUT.rfn [options]\n"
    "\n"
    "Makes a Talvon font (.rfn, 256 characters) from a TrueType or OpenType font,\n"
    "or from a BDF or PCF bitmap font.\n"
    "\n"
    "Byte values 32 to 126 are the ASCII characters and 128 to 255 the Windows-1252\n"
    "characters (160 to 255 as in Latin-1, 128 to 159 the euro sign, curly quotes,\n"
    "dashes and so on). Control codes 0 to 31 and 127, and characters the font lacks,\n"
    "become empty glyphs of width 0; the missing ones are listed.\n"
    "\n"
    "Every glyph is as high as the tallest ink of the font from top to bottom, and as\n"
    "wide as the character's advance (widened to hold any overhanging ink). Pixels\n"
    "are white with their coverage as alpha, so text takes the colour it is drawn in.\n"
    "\n"
    "Options:\n"
    "  --size PIXELS  size in pixels (default 12). Outline fonts are rendered at this\n"
    "                 em size; bitmap fonts use the strike nearest to it.\n"
    "  --mono         no anti-aliasing: each pixel is fully opaque or transparent\n"
    "  --help         show this text\n"
    "\n"
    "Text boxes in Talvon advance 12 pixels per line, so a font meant for them should\n"
    "come out at most 12 pixels high (the tool prints the height it made).\n";

}  // namespace

// Checks the whole command line before it touches a file: wrong usage ends with 2, a font that
// can't be rasterized or written with 1.
int RunFont(int argc, char** argv) {
  CommandLine line;
  // StartCommand gives -1 to go on, so 0 from an answered --help has to end the command as well.
  if (const int done = StartCommand(argc, argv, kName, kUsage, {{"size"}, {"mono"}}, line); done >= 0) return done;
  std::string error;
  RasterOptions options;
  options.antialias = !line.Has("mono");
  // ParseInt runs only when the option was given; otherwise pixel_size keeps the default of
  // RasterOptions. "--size 0" and "--size big" both end here.
  if (const std::string* size = line.Value("size"); size && !ParseInt(*size, 1, 1000, options.pixel_size)) {
    return UsageError(kName, "--size needs a number of pixels from 1 to 1000");
  }
  if (line.Files().size() != 2) return UsageError(kName, "give a font file and the .rfn file to write");
  const std::string& input = line.Files()[0];
  const std::string& output = line.Files()[1];

  RasterResult result;
  // Rasterizing comes before writing, so a font that fails leaves an existing output file as it
  // was.
  if (!Rasterize(input, options, result, error)) return Fail(kName, error);
  if (!WriteRfnFile(output, result.glyphs, 1)) return Fail(kName, "cannot write '" + output + "'");
  // Missing characters are a notice, not a failure: the font is already written and the exit code
  // stays 0. The pieces below form one line, such as "... for byte values: 129 141 (left empty)".
  if (!result.missing.empty()) {
    host::PrintfForTerminal(stderr, "talvon-tool font: '%s' has no glyph for byte values:", input.c_str());
    for (int byte : result.missing) host::PrintfForTerminal(stderr, " %d", byte);
    host::PrintfForTerminal(stderr, " (left empty)\n");
  }
  // All glyphs share one height, so that of 'A' stands for the font.
  host::PrintfForTerminal(
      stdout, "talvon-tool font: wrote '%s': 256 characters, %d pixels high, baseline %d pixels from the top\n",
      output.c_str(), result.glyphs['A'].GetHeight(), result.baseline);
  return 0;
}

}  // namespace talvon::tool
