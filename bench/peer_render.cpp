// The busy scene of a map game, 640 x 480 in a window at scale 1 and 2: three
// layers of 16 x 16 tiles over the whole frame (the bottom one opaque, the
// upper two mostly transparent) and 100 moving 32 x 32 sprites with soft
// edges, drawn and presented unpaced, frame after frame, by SDL2's software
// renderer and by Talvon's driver (on the path it picks for the display, and
// on the renderer path for comparison), each in a process of its own. Prints
// the processor time per presented frame of each, all of the process's
// threads counted, and the X server's when it started it. Runs under
// $DISPLAY, else an Xvfb it starts on :94.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Directories.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "shell/DriverServices.h"
#include "support/BenchPlatform.h"
#include "support/Process.h"
#include "support/Table.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSprites = 100;
constexpr int kWarmUp = 20;
constexpr int kFrames = 120;

struct Picture {
  int width, height;
  std::vector<RGBA> pixels;
};

// Tile 0 opaque ground; tiles 1 and 2 opaque in a quarter of their pixels.
std::vector<Picture> Tiles() {
  std::vector<Picture> tiles;
  for (int t = 0; t < 3; ++t) {
    Picture tile{16, 16, std::vector<RGBA>(256, t == 0 ? RGBA{30, 140, 40, 255} : RGBA{0, 0, 0, 0})};
    for (int y = 0; y < 16 && t > 0; ++y)
      for (int x = 0; x < 16; ++x)
        if ((x / 8 + y / 8 + t) % 4 == 0) tile.pixels[y * 16 + x] = RGBA{200, 180, static_cast<uint8_t>(60 * t), 255};
    tiles.push_back(tile);
  }
  return tiles;
}

// A round figure: opaque inside, transparent corners, a soft edge.
Picture Sprite() {
  Picture sprite{32, 32, std::vector<RGBA>(32 * 32)};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double a = std::fmin(std::fmax((15.0 - std::hypot(x - 15.5, y - 15.5)) / 1.5, 0.0), 1.0);
      sprite.pixels[y * 32 + x] = RGBA{static_cast<uint8_t>(x * 8), 90, static_cast<uint8_t>(y * 8),
                                       static_cast<uint8_t>(std::lround(a * 255))};
    }
  }
  return sprite;
}

struct Place {
  int x, y;
};

// Where sprite k stands in frame f: every sprite moves every frame.
Place SpritePlace(int k, int f) { return {(k * 37 + f * 3) % (kWidth - 32), (k * 53 + f * 2) % (kHeight - 32)}; }

// Draws the scene kWarmUp + kFrames times through the three callbacks;
// the processor seconds of the whole process per frame after the warm-up.
template <typename Tile, typename Sprite, typename Present>
double CpuPerFrame(Tile tile, Sprite sprite, Present present) {
  double start = 0;
  for (int f = 0; f < kWarmUp + kFrames; ++f) {
    if (f == kWarmUp) start = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    for (int layer = 0; layer < 3; ++layer)
      for (int y = 0; y < kHeight; y += 16)
        for (int x = 0; x < kWidth; x += 16) tile(layer, x, y);
    for (int k = 0; k < kSprites; ++k) sprite(SpritePlace(k, f));
    present();
  }
  return (static_cast<double>(std::clock()) / CLOCKS_PER_SEC - start) / kFrames;
}

SDL_Window* OpenWindow(int scale, Uint32 flags) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
  return SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale, kHeight * scale,
                          flags);
}

SDL_Texture* Texture(SDL_Renderer* renderer, const Picture& picture) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
  SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

// SDL2's own software renderer, scaling to the window with a logical size.
double SdlSoftwareRenderer(int scale) {
  SDL_Window* window = OpenWindow(scale, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) return -1;
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  std::vector<SDL_Texture*> tiles;
  for (const Picture& tile : Tiles()) tiles.push_back(Texture(renderer, tile));
  SDL_SetTextureBlendMode(tiles[0], SDL_BLENDMODE_NONE);
  SDL_Texture* sprite = Texture(renderer, Sprite());
  return CpuPerFrame(
      [&](int layer, int x, int y) {
        const SDL_Rect to{x, y, 16, 16};
        SDL_RenderCopy(renderer, tiles[layer], nullptr, &to);
      },
      [&](Place p) {
        const SDL_Rect to{p.x, p.y, 32, 32};
        SDL_RenderCopy(renderer, sprite, nullptr, &to);
      },
      [&] {
        SDL_RenderPresent(renderer);
        SDL_PumpEvents();
      });
}

// Talvon's driver as the runtime loads it, from a tree of its own whose
// software.ini asks for `renderer`, unpaced.
double TalvonDriver(int scale, const char* renderer) {
  test::TempDir tree;
  tree.Write("system/video/software.ini", "Scale=" + std::to_string(scale) + "\nVSync=1\nRenderer=" + renderer + "\n");
  std::filesystem::copy_file(TALVON_DIST "/system/video/software.so", tree / "system/video/software.so");
  setenv("TALVON_UNPACED", "1", 1);
  SDL_Window* window = OpenWindow(scale, SDL_WINDOW_HIDDEN);
  const DriverServices services(bench::BenchPlatform().files, tree.Path() + "/" + VideoDriverPath("software.so"));
  Platform& platform = bench::BenchPlatform();
  Screen& screen = platform.screen;
  if (!window || !platform.directories.Enter(tree.Path())) return -1;
  if (screen.Load(window, "software.so", services.Table()) != VideoDriverLoad::kLoaded) return -1;
  platform.directories.Leave();
  screen.SwitchResolution(kWidth, kHeight);
  const VideoDriver& video = screen.Video();
  std::vector<ImageHandle> tiles;
  for (const Picture& tile : Tiles()) tiles.push_back(video.CreateImage(tile.width, tile.height, tile.pixels.data()));
  const Picture figure = Sprite();
  ImageHandle sprite = video.CreateImage(figure.width, figure.height, figure.pixels.data());
  const double seconds = CpuPerFrame([&](int layer, int x, int y) { video.BlitImage(tiles[layer], x, y); },
                                     [&](Place p) { video.BlitImage(sprite, p.x, p.y); },
                                     [&] {
                                       video.FlipScreen();
                                       SDL_PumpEvents();
                                     });
  screen.Unload();
  return seconds;
}

struct Measured {
  double process = -1;  // seconds per frame
  double server = 0;    // the X server's, when it is ours
};

// Runs one way of drawing in a child process, for a clean SDL each time.
template <typename Fn>
Measured InChild(Fn fn, pid_t server) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const double server_before = server ? bench::CpuSeconds(server) : 0;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const double seconds = fn();
    (void)!write(pipe_ends[1], &seconds, sizeof seconds);
    _exit(0);
  }
  close(pipe_ends[1]);
  Measured m;
  if (read(pipe_ends[0], &m.process, sizeof m.process) != sizeof m.process) m.process = -1;
  close(pipe_ends[0]);
  waitpid(child, nullptr, 0);
  if (server) m.server = (bench::CpuSeconds(server) - server_before) / (kWarmUp + kFrames);
  return m;
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  pid_t server = 0;
  setenv("DISPLAY", bench::Display(":94", &server).c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  std::printf("Busy scene (%d x %d, 3 tile layers, %d sprites), %d frames unpaced, display %s\n", kWidth, kHeight,
              kSprites, kFrames, std::getenv("DISPLAY"));
  int status = 0;
  for (const int scale : {1, 2}) {
    const Measured sdl = InChild([=] { return SdlSoftwareRenderer(scale); }, server);
    const Measured ours = InChild([=] { return TalvonDriver(scale, "auto"); }, server);
    const Measured gpu = InChild([=] { return TalvonDriver(scale, "gpu"); }, server);
    if (sdl.process <= 0 || ours.process <= 0) {
      std::fprintf(stderr, "a run failed (no display, or the driver did not load)\n");
      status = 1;
      break;
    }
    const auto line = [&](const char* what, const Measured& m) {
      std::printf("  scale %d, %-34s %7.3f ms a frame", scale, what, m.process * 1e3);
      if (server) std::printf("   X server %7.3f ms", m.server * 1e3);
      std::printf("\n");
    };
    line("SDL2 software renderer", sdl);
    line("Talvon, the path it picks", ours);
    if (gpu.process > 0) line("Talvon, Renderer=gpu", gpu);
    bench::TableRow("busy scene at scale " + std::to_string(scale) + ": CPU per presented frame",
                    bench::Figure(ours.process * 1e3, "ms"),
                    "SDL2 software renderer " + bench::Figure(sdl.process * 1e3, "ms"), ours.process / sdl.process);
  }
  if (server) bench::Stop(server);
  return status;
}
