// Text speed with the system font (build/dist/system/system.rfn):
//   - SetColor of a colour not asked for before (tinting all 256 glyphs),
//     against copying the same glyph pixels with memcpy;
//   - DrawText of 1,000 characters (20 lines of 50) through the software
//     driver (build/dist/system/video/software.so, SDL dummy video), against
//     one DirectBlit of a block of the same total pixel area and content.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/VideoDriver.h"
#include "resources/ByteReader.h"
#include "resources/Font.h"

namespace talvon {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

template <typename Fn>
double BestSecondsPerCall(Fn fn, int calls, int rounds = 15) {
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) fn();
    best = std::min(best, Seconds(start) / calls);
  }
  return best;
}

bool OpenSoftwareDriver(int width, int height) {
  void* library = dlopen(TALVON_DIST "/system/video/software.so", RTLD_NOW);
  if (!library || SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, width, height, 0);
  auto init = reinterpret_cast<InitVideoDriverFn>(dlsym(library, "InitVideoDriver"));
  Video.DirectBlit = reinterpret_cast<DirectBlitFn>(dlsym(library, "DirectBlit"));
  Video.FlipScreen = reinterpret_cast<FlipScreenFn>(dlsym(library, "FlipScreen"));
  return window && init && Video.DirectBlit && init(window, width, height);
}

void BenchSetColor(const std::vector<uint8_t>& file) {
  Font font;
  size_t glyph_pixels = 0;
  if (!font.Read(file.data(), file.size())) std::abort();
  for (int c = 0; c < 256; ++c) glyph_pixels += size_t(font.GetGlyph(c).GetWidth()) * font.GetGlyph(c).GetHeight();
  // Each round starts from a fresh load, so the colour list stays short.
  double best = 1e30;
  uint8_t shade = 0;
  for (int round = 0; round < 30; ++round) {
    font.Read(file.data(), file.size());
    const auto start = Clock::now();
    for (int i = 0; i < 16; ++i) font.SetColor(RGBA{++shade, 100, 50, 200});
    best = std::min(best, Seconds(start) / 16);
  }
  std::vector<RGBA> from(glyph_pixels), to(glyph_pixels);
  const double copy = BestSecondsPerCall([&] { std::memcpy(to.data(), from.data(), glyph_pixels * 4); }, 200);
  std::printf("SetColor, new colour (%zu glyph pixels)   %8.2f us   memcpy of the pixels %6.2f us   ratio %.1f\n",
              glyph_pixels, best * 1e6, copy * 1e6, best / copy);
}

void BenchDrawText(const std::vector<uint8_t>& file) {
  Font font;
  if (!font.Read(file.data(), file.size()) || !font.SetColor(RGBA{255, 255, 200, 255})) std::abort();
  const std::string sample = "Welcome, traveller! The inn is east of the bridge.";  // 50 characters
  // The reference: the same glyph pixels, in one block of the same area.
  std::vector<RGBA> block;
  for (int line = 0; line < 20; ++line)
    for (unsigned char c : sample) {
      const Image32& g = font.GetGlyph(c);
      block.insert(block.end(), font.GetColoredGlyph(c), font.GetColoredGlyph(c) + size_t(g.GetWidth()) * g.GetHeight());
    }
  const int block_width = font.StringWidth(sample);
  const int block_height = static_cast<int>(block.size() / block_width);
  const double text = BestSecondsPerCall(
      [&] {
        for (int line = 0; line < 20; ++line) font.DrawText(4, line * 12, sample);
      },
      50);
  const double blit = BestSecondsPerCall(
      [&] { Video.DirectBlit(4, 0, block_width, block_height, block.data(), kBlitAlpha); }, 50);
  std::printf("DrawText, 1000 characters (%zu pixels)   %8.2f us   one DirectBlit %d x %d   %6.2f us   ratio %.2f\n",
              block.size(), text * 1e6, block_width, block_height, blit * 1e6, text / blit);
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::vector<uint8_t> file;
  if (!ReadWholeFile(TALVON_DIST "/system/system.rfn", file)) {
    std::fprintf(stderr, "cannot read %s\n", TALVON_DIST "/system/system.rfn");
    return 1;
  }
  BenchSetColor(file);
  if (!OpenSoftwareDriver(640, 480)) {
    std::fprintf(stderr, "cannot open the software driver: %s\n", SDL_GetError());
    return 1;
  }
  BenchDrawText(file);
  return 0;
}
