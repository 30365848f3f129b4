// Blitting speed of the software video driver (build/dist/system/video/software.so,
// built by the software_driver target), against memcpy of the same bytes and
// against SDL_BlitSurface of the same images, measured in one run:
//   - opaque 16 x 16 tiles covering a 320 x 240 frame (a map layer);
//   - 32 x 32 sprites with alpha over a 320 x 240 frame: sprites as games have
//     them (transparent outside, opaque inside, a soft edge) and sprites of
//     random alpha;
//   - ApplyColorMask at half alpha and solid (ClearScreen) over a 640 x 480 frame.
// Prints pixels per second and the ratios. Runs headless (SDL dummy video).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "support/SoftwareVideo.h"
#include "support/Table.h"
#include "support/Timing.h"

namespace talvon {
namespace {

std::vector<RGBA> OpaqueTile(int seed) {
  std::vector<RGBA> p(16 * 16);
  for (int i = 0; i < 256; ++i)
    p[i] = RGBA{static_cast<uint8_t>(i + seed), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(seed * 7), 255};
  return p;
}

// A round sprite: transparent corners, opaque body, alpha falling off over
// the outer 1.5 pixels.
std::vector<RGBA> TypicalSprite() {
  std::vector<RGBA> p(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5);
      const double a = std::clamp((15.0 - d) / 1.5, 0.0, 1.0);
      p[y * 32 + x] = RGBA{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 90,
                           static_cast<uint8_t>(std::lround(a * 255))};
    }
  }
  return p;
}

std::vector<RGBA> RandomAlphaSprite() {
  std::mt19937 random(7);
  std::vector<RGBA> p(32 * 32);
  for (RGBA& c : p) {
    const uint32_t v = random();
    c = RGBA{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
             static_cast<uint8_t>(v >> 24)};
  }
  return p;
}

SDL_Surface* Surface(int w, int h, const RGBA* pixels, SDL_BlendMode mode) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (pixels) {
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, pixels + y * w, w * sizeof(RGBA));
  }
  SDL_SetSurfaceBlendMode(s, mode);
  return s;
}

struct Placement {
  int x, y;
};
std::vector<Placement> Grid(int frame_w, int frame_h, int size) {
  std::vector<Placement> out;
  for (int y = 0; y + size <= frame_h; y += size)
    for (int x = 0; x + size <= frame_w; x += size) out.push_back({x, y});
  return out;
}

void Report(const char* what, double pixels, double driver, double memcpy_block, double memcpy_rows, double sdl) {
  std::printf("%-36s %6.0f Mpx/s | time / memcpy's: %5.2f (one block) %5.2f (row by row)", what, pixels / driver / 1e6,
              driver / memcpy_block, driver / memcpy_rows);
  if (sdl > 0) std::printf(" | SDL_BlitSurface %6.0f Mpx/s: driver %4.2fx as fast", pixels / sdl / 1e6, sdl / driver);
  std::printf("\n");
  const double peer = sdl > 0 ? sdl : memcpy_rows;
  bench::TableRow(what, bench::Figure(pixels / driver / 1e6, "Mpx/s"),
                  std::string(sdl > 0 ? "SDL_BlitSurface " : "memcpy ") + bench::Figure(pixels / peer / 1e6, "Mpx/s"),
                  driver / peer);
}

// One image of size x size pixels drawn at every place of a grid over a
// frame_w x frame_h frame: by the driver, by memcpy, by SDL.
void Measure(Screen& screen, const char* what, int frame_w, int frame_h, int size,
             const std::vector<std::vector<RGBA>>& images, SDL_BlendMode mode) {
  screen.SwitchResolution(frame_w, frame_h);
  const VideoDriver& video = screen.Video();
  const std::vector<Placement> places = Grid(frame_w, frame_h, size);
  std::vector<ImageHandle> handles;
  std::vector<SDL_Surface*> surfaces;
  for (const auto& image : images) {
    handles.push_back(video.CreateImage(size, size, image.data()));
    surfaces.push_back(Surface(size, size, image.data(), mode));
  }
  SDL_Surface* frame = Surface(frame_w, frame_h, nullptr, SDL_BLENDMODE_NONE);
  std::vector<RGBA> target(static_cast<size_t>(frame_w) * frame_h);
  const size_t bytes = static_cast<size_t>(size) * size * sizeof(RGBA);

  const std::vector<double> t = bench::SecondsPerCall({
      [&] {
        for (size_t i = 0; i < places.size(); ++i)
          video.BlitImage(handles[i % handles.size()], places[i].x, places[i].y);
      },
      [&] {
        for (size_t i = 0; i < places.size(); ++i)
          std::memcpy(target.data() + i * size * size, images[i % images.size()].data(), bytes);
      },
      [&] {
        for (size_t i = 0; i < places.size(); ++i) {
          const RGBA* src = images[i % images.size()].data();
          for (int y = 0; y < size; ++y)
            std::memcpy(target.data() + static_cast<size_t>(places[i].y + y) * frame_w + places[i].x, src + y * size,
                        size * sizeof(RGBA));
        }
      },
      [&] {
        for (size_t i = 0; i < places.size(); ++i) {
          SDL_Rect rect{places[i].x, places[i].y, size, size};
          SDL_BlitSurface(surfaces[i % surfaces.size()], nullptr, frame, &rect);
        }
      },
  });
  Report(what, static_cast<double>(places.size()) * size * size, t[0], t[1], t[2], t[3]);

  for (ImageHandle h : handles) video.DestroyImage(h);
  for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
  SDL_FreeSurface(frame);
}

void MeasureColorMask(Screen& screen) {
  const int w = 640, h = 480;
  screen.SwitchResolution(w, h);
  const VideoDriver& video = screen.Video();
  std::vector<RGBA> a(w * h), b(w * h);
  const std::vector<double> t = bench::SecondsPerCall({
      [&] {
        video.ApplyColorMask(RGBA{0, 0, 0, 128});
      },
      [&] {
        video.ApplyColorMask(RGBA{0, 0, 0, 255});
      },  // ClearScreen
      [&] { std::memcpy(b.data(), a.data(), a.size() * sizeof(RGBA)); },
  });
  Report("ApplyColorMask 640x480, alpha 128", static_cast<double>(w) * h, t[0], t[2], t[2], 0);
  Report("ApplyColorMask 640x480, alpha 255", static_cast<double>(w) * h, t[1], t[2], t[2], 0);
}

}  // namespace
}  // namespace talvon

int main(int argc, char** argv) {
  // An argument picks the cases whose name contains it.
  const char* only = argc > 1 ? argv[1] : "";
  using namespace talvon;
  bench::SoftwareVideo video;
  if (!video.Open(320, 240)) return 1;
  std::vector<std::vector<RGBA>> tiles;
  for (int i = 0; i < 16; ++i) tiles.push_back(OpaqueTile(i));
  const auto wanted = [&](const char* name) { return std::strstr(name, only) != nullptr; };
  if (wanted("opaque 16x16 tiles"))
    Measure(video.Screen(), "opaque 16x16 tiles, 320x240", 320, 240, 16, tiles, SDL_BLENDMODE_NONE);
  if (wanted("typical 32x32 sprites"))
    Measure(video.Screen(), "typical 32x32 sprites, 320x240", 320, 240, 32, {TypicalSprite()}, SDL_BLENDMODE_BLEND);
  if (wanted("random-alpha 32x32 sprites"))
    Measure(video.Screen(), "random-alpha 32x32 sprites, 320x240", 320, 240, 32, {RandomAlphaSprite()},
            SDL_BLENDMODE_BLEND);
  if (wanted("ApplyColorMask")) MeasureColorMask(video.Screen());
  return 0;
}
