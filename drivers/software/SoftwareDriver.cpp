// The default video driver: the sixteen entry points over the compositor,
// presented through an SDL renderer on the host's window. Settings come from
// <this library's name without extension>.ini beside the library.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "Compositor.h"
#include "DriverExport.h"
#include "resources/ConfigFile.h"

namespace talvon {
namespace {

constexpr int kMaxScale = 16;
constexpr int kMaxWindowSide = 16384;

struct Settings {
  int scale = 2;
  bool fullscreen = false;
  bool vsync = false;
  bool linear_filter = false;
};

// The settings file's absolute path, found once while the library loads
// (later the working directory may be a game's).
std::string FindSettingsPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&FindSettingsPath), &info) || !info.dli_fname) return "";
  char* absolute = realpath(info.dli_fname, nullptr);
  std::string path = absolute ? absolute : info.dli_fname;
  std::free(absolute);
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".ini";
}

const std::string& SettingsPath() {
  static const std::string path = FindSettingsPath();
  return path;
}
[[maybe_unused]] const std::string& g_settings_path_at_load = SettingsPath();

int ReadInt(const char* key, int default_value) {
  int value = default_value;
  ReadConfigInt(SettingsPath(), "", key, value, default_value);
  return value;
}

Settings ReadSettings() {
  Settings s;
  s.scale = std::clamp(ReadInt("Scale", 2), 1, kMaxScale);
  s.fullscreen = ReadInt("Fullscreen", 0) != 0;
  s.vsync = ReadInt("VSync", 0) != 0;
  s.linear_filter = ReadInt("Filter", 0) != 0;
  return s;
}

struct Screen {
  Compositor compositor;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

Screen g_screen;
// Known after the first opening; Alt+Enter changes it, and a resolution
// switch keeps it.
int g_fullscreen = -1;

void Present() {
  SDL_SetRenderDrawColor(g_screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_screen.renderer);
  SDL_RenderCopy(g_screen.renderer, g_screen.texture, nullptr, nullptr);
  SDL_RenderPresent(g_screen.renderer);
}

void ApplyFullscreen() {
  SDL_SetWindowFullscreen(g_screen.window, g_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Alt+Enter toggles fullscreen; the host never passes Alt keys to the game.
int ToggleWatch(void*, SDL_Event* event) {
  if (event->type != SDL_KEYDOWN || event->key.repeat || !g_screen.renderer) return 0;
  const SDL_Keycode key = event->key.keysym.sym;
  if ((key != SDLK_RETURN && key != SDLK_KP_ENTER) || !(event->key.keysym.mod & KMOD_ALT)) return 0;
  g_fullscreen = !g_fullscreen;
  ApplyFullscreen();
  Present();
  return 0;
}

void CloseScreen() {
  SDL_DelEventWatch(ToggleWatch, nullptr);
  if (g_screen.texture) SDL_DestroyTexture(g_screen.texture);
  if (g_screen.renderer) SDL_DestroyRenderer(g_screen.renderer);
  g_screen.texture = nullptr;
  g_screen.renderer = nullptr;
  g_screen.window = nullptr;
  g_screen.compositor.Close();
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool vsync) {
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool OpenScreen(SDL_Window* window, int width, int height) {
  const Settings settings = ReadSettings();
  if (g_fullscreen < 0) g_fullscreen = settings.fullscreen;
  if (!g_screen.compositor.Open(width, height)) return false;
  g_screen.window = window;
  const int scale = std::max(1, std::min(settings.scale, kMaxWindowSide / std::max(width, height)));
  ApplyFullscreen();
  SDL_SetWindowSize(window, width * scale, height * scale);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, settings.linear_filter ? "linear" : "nearest");
  g_screen.renderer = CreateRenderer(window, settings.vsync);
  if (!g_screen.renderer) return false;
  // The logical size scales every frame to the window, letterboxed at a whole
  // scale, and makes SDL report mouse positions in game pixels.
  SDL_RenderSetLogicalSize(g_screen.renderer, width, height);
  SDL_RenderSetIntegerScale(g_screen.renderer, SDL_TRUE);
  g_screen.texture =
      SDL_CreateTexture(g_screen.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!g_screen.texture) return false;
  SDL_ShowWindow(window);
  SDL_AddEventWatch(ToggleWatch, nullptr);
  return true;
}

}  // namespace
}  // namespace talvon

using namespace talvon;

TALVON_DRIVER_EXPORT bool InitVideoDriver(void* window, int width, int height) {
  CloseScreen();
  if (window && OpenScreen(static_cast<SDL_Window*>(window), width, height)) return true;
  CloseScreen();
  return false;
}

TALVON_DRIVER_EXPORT bool CloseVideoDriver() {
  CloseScreen();
  return true;
}

TALVON_DRIVER_EXPORT bool FlipScreen() {
  if (!g_screen.texture) return false;
  const Compositor& c = g_screen.compositor;
  SDL_UpdateTexture(g_screen.texture, nullptr, c.Frame(), c.Width() * static_cast<int>(sizeof(RGBA)));
  Present();
  return true;
}

TALVON_DRIVER_EXPORT bool SetClippingRectangle(int x, int y, int width, int height) {
  g_screen.compositor.SetClip(x, y, width, height);
  return true;
}

TALVON_DRIVER_EXPORT bool GetClippingRectangle(int* x, int* y, int* width, int* height) {
  StoreRect(g_screen.compositor.Clip(), x, y, width, height);
  return true;
}

TALVON_DRIVER_EXPORT bool ApplyColorMask(RGBA color) {
  g_screen.compositor.ApplyColorMask(color);
  return true;
}

TALVON_DRIVER_EXPORT ImageHandle CreateImage(int width, int height, const RGBA* pixels) {
  return CreateDriverImage(width, height, pixels);
}

TALVON_DRIVER_EXPORT ImageHandle GrabImage(int x, int y, int width, int height) {
  return g_screen.compositor.Grab(x, y, width, height);
}

TALVON_DRIVER_EXPORT bool DestroyImage(ImageHandle image) {
  DestroyDriverImage(image);
  return image != nullptr;
}

TALVON_DRIVER_EXPORT bool BlitImage(ImageHandle image, int x, int y) {
  if (!image) return false;
  g_screen.compositor.Blit(*image, x, y);
  return true;
}

TALVON_DRIVER_EXPORT int GetImageWidth(ImageHandle image) { return DriverImageWidth(image); }

TALVON_DRIVER_EXPORT int GetImageHeight(ImageHandle image) { return DriverImageHeight(image); }

TALVON_DRIVER_EXPORT RGBA* LockImage(ImageHandle image) { return DriverImagePixels(image); }

// Pixels may have changed while locked: classify the image again.
TALVON_DRIVER_EXPORT bool UnlockImage(ImageHandle image) { return image && ClassifyDriverImage(*image); }

TALVON_DRIVER_EXPORT bool DirectBlit(int x, int y, int width, int height, const RGBA* pixels, int mode) {
  g_screen.compositor.DirectBlit(x, y, width, height, pixels, mode);
  return true;
}

TALVON_DRIVER_EXPORT bool DirectGrab(int x, int y, int width, int height, RGBA* pixels) {
  return g_screen.compositor.DirectGrab(x, y, width, height, pixels);
}
