// fontmaker: makes an .rfn font for Talvon games from a TrueType, OpenType,
// BDF or PCF font.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/RfnFile.h"
#include "tools/fontmaker/Rasterizer.h"

namespace {

// Turns the command line into raster options and two file names, has Rasterize draw the glyphs,
// and writes them with WriteRfnFile. Options may stand before, between or after the file names,
// and the first name is the source font. The output is opened only after rasterizing has
// succeeded, so a font that cannot be used leaves no new file. The exit code is 2 for a wrong
// command line, 1 when reading or writing fails, and 0 otherwise.
const char kUsage[] =
    "Usage: fontmaker [options] FONT OUTPUT.rfn\n"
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
    "come out at most 12 pixels high (fontmaker prints the height it made).\n";

// Returns the exit code, so that main can print the message and leave in one statement.
int UsageError(const char* message) {
  std::fprintf(stderr, "fontmaker: %s\nTry 'fontmaker --help'.\n", message);
  return 2;
}

bool ParseSize(const char* text, int& size) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // end == text means that no digit was read, as for "" or "abc". With "12px" end stops at the p,
  // so it is refused too. size changes only on success.
  if (end == text || *end != '\0' || value < 1 || value > 1000) return false;
  size = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  talvon::fontmaker::RasterOptions options;
  const char* files[2] = {nullptr, nullptr};
  int file_count = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(arg, "--mono")) {
      options.antialias = false;
    } else if (!std::strcmp(arg, "--size")) {
      // The || stops at the first test when --size is the last argument, so argv is not read past
      // its end.
      if (i + 1 >= argc || !ParseSize(argv[++i], options.pixel_size)) return UsageError("--size needs a number of pixels from 1 to 1000");
    } else if (arg[0] == '-' && arg[1] != '\0') {
      // A lone "-" does not get here; it is taken as a file name below.
      return UsageError((std::string("unknown option ") + arg).c_str());
    } else if (file_count < 2) {
      files[file_count++] = arg;
    } else {
      return UsageError("too many arguments");
    }
  }
  if (file_count != 2) return UsageError("give a font file and the .rfn file to write");

  talvon::fontmaker::RasterResult result;
  std::string error;
  if (!talvon::fontmaker::Rasterize(files[0], options, result, error)) {
    std::fprintf(stderr, "fontmaker: %s\n", error.c_str());
    return 1;
  }
  if (!talvon::WriteRfnFile(files[1], result.glyphs, 1)) {
    std::fprintf(stderr, "fontmaker: cannot write '%s'\n", files[1]);
    return 1;
  }
  // Missing characters do not make the run fail. The list goes to stderr and the exit code stays
  // 0.
  if (!result.missing.empty()) {
    std::fprintf(stderr, "fontmaker: '%s' has no glyph for byte values:", files[0]);
    for (int byte : result.missing) std::fprintf(stderr, " %d", byte);
    std::fprintf(stderr, " (left empty)\n");
  }
  // The glyphs share one height, so that of 'A' can be reported for the whole font.
  std::printf("fontmaker: wrote '%s': 256 characters, %d pixels high, baseline %d pixels from the top\n", files[1],
              result.glyphs['A'].GetHeight(), result.baseline);
  return 0;
}
