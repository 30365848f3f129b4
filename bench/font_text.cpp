// Text speed with the system font (build/dist/system/system.rfn):
//   - SetColor of a colour not asked for before (tinting all 256 glyphs),
//     against copying the same glyph pixels with memcpy;
//   - 10,000 new colours in turn without a reload: the time per colour and the
//     memory the kept tinted copies hold;
//   - DrawText of 1,000 characters (20 lines of 50) through the software
//     driver (build/dist/system/video/software.so, SDL dummy video), against
//     one opaque DirectBlit of a block of the same total pixel area and
//     content, one that blends it, and a blit of an opaque image of it
//     (row copies, the least a blit can cost).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/VideoDriver.h"
#include "platform/host/ByteReader.h"
#include "platform/host/GameFiles.h"
#include "resources/Font.h"
#include "support/SoftwareVideo.h"
#include "support/Table.h"
#include "support/Timing.h"

namespace talvon {
namespace {

void BenchSetColor(const VideoDriver& video, const std::vector<uint8_t>& file) {
  Font font(video);
  size_t glyph_pixels = 0;
  if (!font.Read(file.data(), file.size())) std::abort();
  for (int c = 0; c < 256; ++c) glyph_pixels += size_t(font.GetGlyph(c).GetWidth()) * font.GetGlyph(c).GetHeight();
  // Each round starts from a fresh load, so the colour list stays short.
  uint8_t shade = 0;
  const double best = bench::SecondsPerCallAfterReset(
      [&] {
        font.SetColor(RGBA{++shade, 100, 50, 200});
      },
      16, 30, [&] { font.Read(file.data(), file.size()); });
  std::vector<RGBA> from(glyph_pixels), to(glyph_pixels);
  const double copy = bench::SecondsPerCall({[&] { std::memcpy(to.data(), from.data(), glyph_pixels * 4); }})[0];
  std::printf("SetColor, new colour (%zu glyph pixels)   %8.2f us   memcpy of the pixels %6.2f us   ratio %.1f\n",
              glyph_pixels, best * 1e6, copy * 1e6, best / copy);
}

// A title that cycles its colour every frame, without reloading the font:
// the time per new colour, and what the kept tinted copies hold at the end.
void BenchColorCycling(const VideoDriver& video, const std::vector<uint8_t>& file) {
  Font font(video);
  if (!font.Read(file.data(), file.size())) std::abort();
  size_t glyph_pixels = 0;
  for (int c = 0; c < 256; ++c) glyph_pixels += size_t(font.GetGlyph(c).GetWidth()) * font.GetGlyph(c).GetHeight();
  constexpr int kColours = 10000;
  int next = 0;
  const double per_call = bench::SecondsPerCallAfterReset(
      [&] {
        ++next;
        font.SetColor(RGBA{uint8_t(next), uint8_t(next >> 8), 50, 200});
      },
      kColours, 5, [&] { next = 0; });
  const size_t bytes = size_t(font.GetColorCount()) * glyph_pixels * sizeof(RGBA);
  std::printf("SetColor, %d colours in turn, no reload  %8.2f us   copies kept %d (%zu KB; one per colour: %zu MB)\n",
              kColours, per_call * 1e6, font.GetColorCount(), bytes >> 10,
              (kColours + 1) * glyph_pixels * sizeof(RGBA) >> 20);
}

void BenchDrawText(const VideoDriver& video, const std::vector<uint8_t>& file) {
  Font font(video);
  if (!font.Read(file.data(), file.size()) || !font.SetColor(RGBA{255, 255, 200, 255})) std::abort();
  const std::string sample = "Welcome, traveller! The inn is east of the bridge.";  // 50 characters
  // The reference: the same glyph pixels, in one block of the same area.
  std::vector<RGBA> block;
  for (int line = 0; line < 20; ++line)
    for (unsigned char c : sample) {
      const Image32& g = font.GetGlyph(c);
      block.insert(block.end(), font.GetColoredGlyph(c),
                   font.GetColoredGlyph(c) + size_t(g.GetWidth()) * g.GetHeight());
    }
  const int block_width = font.StringWidth(sample);
  const int block_height = static_cast<int>(block.size() / block_width);
  std::vector<RGBA> opaque = block;
  for (RGBA& p : opaque) p.alpha = 255;
  ImageHandle image = video.CreateImage(block_width, block_height, opaque.data());
  const std::vector<double> t = bench::SecondsPerCall({
      [&] {
        for (int line = 0; line < 20; ++line) font.DrawText(4, line * 12, sample);
      },
      [&] { video.DirectBlit(4, 0, block_width, block_height, block.data(), kBlitOpaque); },
      [&] { video.DirectBlit(4, 0, block_width, block_height, block.data(), kBlitAlpha); },
      [&] { video.BlitImage(image, 4, 0); },
  });
  video.DestroyImage(image);
  std::printf("DrawText, 1000 characters (%zu pixels)   %8.2f us   one opaque blit %d x %d   %6.2f us   ratio %.2f\n",
              block.size(), t[0] * 1e6, block_width, block_height, t[1] * 1e6, t[0] / t[1]);
  std::printf("                                                     one blended blit         %6.2f us   ratio %.2f\n",
              t[2] * 1e6, t[0] / t[2]);
  std::printf("                                                     an opaque image's blit   %6.2f us   ratio %.2f\n",
              t[3] * 1e6, t[0] / t[3]);
  bench::TableRow("DrawText of 1,000 characters", bench::Figure(t[0] * 1e6, "us"),
                  "one opaque DirectBlit of the pixels " + bench::Figure(t[1] * 1e6, "us"), t[0] / t[1]);
  bench::TableRow("DrawText of 1,000 characters", bench::Figure(t[0] * 1e6, "us"),
                  "an opaque image of the pixels, blitted " + bench::Figure(t[3] * 1e6, "us"), t[0] / t[3]);
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  std::vector<uint8_t> file;
  if (!host::GameFiles().ReadWholeFile(TALVON_DIST "/system/system.rfn", file)) {
    std::fprintf(stderr, "cannot read %s\n", TALVON_DIST "/system/system.rfn");
    return 1;
  }
  bench::SoftwareVideo video;
  BenchSetColor(video.Table(), file);  // before the driver opens: the tints make no images
  BenchColorCycling(video.Table(), file);
  if (!video.Open(640, 480)) return 1;
  BenchDrawText(video.Table(), file);
  return 0;
}
