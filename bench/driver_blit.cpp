// Blitting speed of the software video driver (build/dist/system/video/software.so,
// built by the software_driver target), against memcpy of the same bytes and
// against SDL_BlitSurface of the same images, measured in one run:
//   - opaque 16 x 16 tiles covering a 320 x 240 frame (a map layer);
//   - 32 x 32 sprites with alpha over a 320 x 240 frame: sprites as games have
//     them (transparent outside, opaque inside, a soft edge) and sprites of
//     random alpha;
//   - ApplyColorMask at half alpha over a 640 x 480 frame.
// Prints pixels per second and the ratios. Runs headless (SDL dummy video).
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon {
namespace {

struct Driver {
  void* library = nullptr;
  InitVideoDriverFn Init = nullptr;
  CreateImageFn CreateImage = nullptr;
  DestroyImageFn DestroyImage = nullptr;
  BlitImageFn BlitImage = nullptr;
  ApplyColorMaskFn ApplyColorMask = nullptr;
  CloseVideoDriverFn Close = nullptr;

  bool Load(const char* path) {
    library = dlopen(path, RTLD_NOW);
    if (!library) return false;
    Init = reinterpret_cast<InitVideoDriverFn>(dlsym(library, "InitVideoDriver"));
    CreateImage = reinterpret_cast<CreateImageFn>(dlsym(library, "CreateImage"));
    DestroyImage = reinterpret_cast<DestroyImageFn>(dlsym(library, "DestroyImage"));
    BlitImage = reinterpret_cast<BlitImageFn>(dlsym(library, "BlitImage"));
    ApplyColorMask = reinterpret_cast<ApplyColorMaskFn>(dlsym(library, "ApplyColorMask"));
    Close = reinterpret_cast<CloseVideoDriverFn>(dlsym(library, "CloseVideoDriver"));
    return Init && CreateImage && DestroyImage && BlitImage && ApplyColorMask && Close;
  }
};

// Seconds per call of each function: calibrated to at least 10 ms a round,
// then measured in interleaved rounds (so that a busy machine slows all of
// them alike), keeping each one's best round.
std::vector<double> SecondsPerCall(const std::vector<std::function<void()>>& fns) {
  using Clock = std::chrono::steady_clock;
  std::vector<long> calls(fns.size(), 1);
  std::vector<double> best(fns.size(), 1e30);
  for (size_t f = 0; f < fns.size(); ++f) {
    for (;;) {
      const auto start = Clock::now();
      for (long i = 0; i < calls[f]; ++i) fns[f]();
      if (Clock::now() - start > std::chrono::milliseconds(10)) break;
      calls[f] *= 2;
    }
  }
  for (int round = 0; round < 15; ++round) {
    for (size_t f = 0; f < fns.size(); ++f) {
      const auto start = Clock::now();
      for (long i = 0; i < calls[f]; ++i) fns[f]();
      const std::chrono::duration<double> took = Clock::now() - start;
      best[f] = std::min(best[f], took.count() / calls[f]);
    }
  }
  return best;
}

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
}

// One image of size x size pixels drawn at every place of a grid over a
// frame_w x frame_h frame: by the driver, by memcpy, by SDL.
void Measure(const char* what, Driver& driver, int frame_w, int frame_h, int size,
             const std::vector<std::vector<RGBA>>& images, SDL_BlendMode mode) {
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, frame_w, frame_h, SDL_WINDOW_HIDDEN);
  driver.Init(window, frame_w, frame_h);
  const std::vector<Placement> places = Grid(frame_w, frame_h, size);
  std::vector<ImageHandle> handles;
  std::vector<SDL_Surface*> surfaces;
  for (const auto& image : images) {
    handles.push_back(driver.CreateImage(size, size, image.data()));
    surfaces.push_back(Surface(size, size, image.data(), mode));
  }
  SDL_Surface* frame = Surface(frame_w, frame_h, nullptr, SDL_BLENDMODE_NONE);
  std::vector<RGBA> target(static_cast<size_t>(frame_w) * frame_h);
  const size_t bytes = static_cast<size_t>(size) * size * sizeof(RGBA);

  const std::vector<double> t = SecondsPerCall({
      [&] {
        for (size_t i = 0; i < places.size(); ++i)
          driver.BlitImage(handles[i % handles.size()], places[i].x, places[i].y);
      },
      [&] {
        for (size_t i = 0; i < places.size(); ++i)
          std::memcpy(target.data() + i * size * size, images[i % images.size()].data(), bytes);
      },
      [&] {
        for (size_t i = 0; i < places.size(); ++i) {
          const RGBA* src = images[i % images.size()].data();
          for (int y = 0; y < size; ++y)
            std::memcpy(target.data() + static_cast<size_t>(places[i].y + y) * frame_w + places[i].x,
                        src + y * size, size * sizeof(RGBA));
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

  for (ImageHandle h : handles) driver.DestroyImage(h);
  for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
  SDL_FreeSurface(frame);
  driver.Close();
  SDL_DestroyWindow(window);
}

void MeasureColorMask(Driver& driver) {
  const int w = 640, h = 480;
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN);
  driver.Init(window, w, h);
  std::vector<RGBA> a(w * h), b(w * h);
  const std::vector<double> t = SecondsPerCall({
      [&] { driver.ApplyColorMask(RGBA{0, 0, 0, 128}); },
      [&] { std::memcpy(b.data(), a.data(), a.size() * sizeof(RGBA)); },
  });
  Report("ApplyColorMask 640x480, alpha 128", static_cast<double>(w) * h, t[0], t[1], t[1], 0);
  driver.Close();
  SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace talvon

int main(int argc, char** argv) {
  // An argument picks the cases whose name contains it.
  const char* only = argc > 1 ? argv[1] : "";
  using namespace talvon;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  Driver driver;
  if (!driver.Load(TALVON_DIST "/system/video/software.so")) {
    std::fprintf(stderr, "cannot load the software driver (build the software_driver target): %s\n", dlerror());
    return 1;
  }
  std::vector<std::vector<RGBA>> tiles;
  for (int i = 0; i < 16; ++i) tiles.push_back(OpaqueTile(i));
  const auto wanted = [&](const char* name) { return std::strstr(name, only) != nullptr; };
  if (wanted("opaque 16x16 tiles")) Measure("opaque 16x16 tiles, 320x240", driver, 320, 240, 16, tiles, SDL_BLENDMODE_NONE);
  if (wanted("typical 32x32 sprites"))
    Measure("typical 32x32 sprites, 320x240", driver, 320, 240, 32, {TypicalSprite()}, SDL_BLENDMODE_BLEND);
  if (wanted("random-alpha 32x32 sprites"))
    Measure("random-alpha 32x32 sprites, 320x240", driver, 320, 240, 32, {RandomAlphaSprite()}, SDL_BLENDMODE_BLEND);
  if (wanted("ApplyColorMask")) MeasureColorMask(driver);
  SDL_Quit();
  return 0;
}
