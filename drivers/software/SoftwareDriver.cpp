// The default video driver: its screen opened, closed and flipped, presented
// on the host's window through an SDL renderer where a GPU draws,
// else through the window's own surface (Presenter.h). Its settings file,
// screenshots and messages belong to the runtime, which lends them through
// the table given to ConnectVideoDriver (platform/VideoDriverHost.h). The
// entry points that draw are DrawingEntryPoints.cpp.
//
// The player's own keys, seen by an event watch before the game's messages:
// Alt+Enter toggles fullscreen, Ctrl+plus and Ctrl+minus change the window's
// scale (remembered in the settings file), PrintScreen saves a screenshot.
#include <SDL.h>
#include <glob.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "DriverExport.h"
#include "Presenter.h"
#include "RefreshLimiter.h"
#include "RendererPresenter.h"
#include "ScreenCompositor.h"
#include "ScreenNote.h"
#include "ShownFrame.h"
#include "WindowSurfacePresenter.h"

namespace talvon {
namespace {

constexpr int kMaxScale = 16;
constexpr int kMaxWindowSide = 16384;
constexpr uint64_t kNoteMs = 1000;

enum class RendererChoice { kAuto, kGpu, kSoftware };

struct Settings {
  int scale = 2;
  bool fullscreen = false;
  bool vsync = true;
  bool linear_filter = false;
  bool paced = true;  // flips are held to the display's rate where it does not sync
  RendererChoice renderer = RendererChoice::kAuto;
};

struct Screen {
  const TalvonDriverHost* host = nullptr;  // from ConnectVideoDriver; opening needs it
  Compositor compositor;
  SDL_Window* window = nullptr;
  std::unique_ptr<Presenter> presenter;
  bool paced = true;
  RefreshLimiter limiter;
  ScreenNote note;
  // The frame in the window. A game that waits keeps flipping the same
  // picture; presenting it again would only cost the scaling and the copy to
  // the display.
  ShownFrame shown;
};

Screen g_screen;
// Known after the first opening; Alt+Enter changes it, and a resolution
// switch keeps it.
int g_fullscreen = -1;

int ReadInt(const char* key, int fallback) {
  return g_screen.host->ReadSettingInt(g_screen.host->context, key, fallback);
}

// The runtime's --scale and --fullscreen reach the driver through the
// environment and stand for the file's values in that run only.
int OverriddenInt(const char* variable, int value) {
  const char* text = std::getenv(variable);
  return text && *text ? std::atoi(text) : value;
}

Settings ReadSettings() {
  Settings s;
  s.scale = std::clamp(OverriddenInt("TALVON_SCALE", ReadInt("Scale", 2)), 1, kMaxScale);
  s.fullscreen = OverriddenInt("TALVON_FULLSCREEN", ReadInt("Fullscreen", 0)) != 0;
  // --unpaced stands for VSync=-1: no flip waits, neither for the display
  // nor for the limiter, so a game maker sees the game's real headroom.
  const int vsync = OverriddenInt("TALVON_UNPACED", 0) != 0 ? -1 : ReadInt("VSync", 1);
  s.vsync = vsync > 0;
  s.linear_filter = ReadInt("Filter", 0) != 0;
  // A headless run of the runtime's --fast has no display to pace for.
  s.paced = OverriddenInt("TALVON_FAST", 0) == 0 && vsync >= 0;
  char renderer[64];
  g_screen.host->ReadSettingText(g_screen.host->context, "Renderer", "auto", renderer, sizeof renderer);
  if (strcasecmp(renderer, "gpu") == 0) s.renderer = RendererChoice::kGpu;
  if (strcasecmp(renderer, "software") == 0) s.renderer = RendererChoice::kSoftware;
  return s;
}

// Presents what changed since the last present, or everything.
void Present(bool whole) {
  ShownFrame& shown = g_screen.shown;
  if (shown.Update(g_screen.compositor, g_screen.note, SDL_GetTicks64()) || whole) {
    g_screen.presenter->Present(shown.Pixels(), shown.Changed(), whole || shown.Whole());
  }
}

void ApplyFullscreen() { SDL_SetWindowFullscreen(g_screen.window, g_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

// The largest whole scale at which the window, with its frame, fits the
// usable area of its display (the desktop less its panels), and which the
// driver's own limits allow; at least 1.
int LargestScale() {
  const int width = g_screen.compositor.Width(), height = g_screen.compositor.Height();
  int largest = std::min(kMaxScale, kMaxWindowSide / std::max(width, height));
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(g_screen.window)), &area) == 0) {
    int top = 0, left = 0, bottom = 0, right = 0;  // stay 0 where the frame is not known yet
    SDL_GetWindowBordersSize(g_screen.window, &top, &left, &bottom, &right);
    largest = std::min({largest, (area.w - left - right) / width, (area.h - top - bottom) / height});
  }
  return std::max(1, largest);
}

// One step up or down from the scale the window is nearest to.
void ChangeScale(int step) {
  if (g_fullscreen) return;
  int width = 0;
  SDL_GetWindowSize(g_screen.window, &width, nullptr);
  const int game_width = g_screen.compositor.Width();
  const int now = std::max(1, (width + game_width / 2) / game_width);
  const int scale = std::clamp(now + step, 1, LargestScale());
  SDL_SetWindowSize(g_screen.window, game_width * scale, g_screen.compositor.Height() * scale);
  g_screen.host->WriteSetting(g_screen.host->context, "Scale", std::to_string(scale).c_str());
}

// The frame being composed, saved by the host; the note says where it went.
void SaveScreenshot() {
  const Compositor& frame = g_screen.compositor;
  char note[256];
  g_screen.host->SaveScreenshot(g_screen.host->context, frame.Width(), frame.Height(), frame.Frame(), note,
                                sizeof note);
  g_screen.note.Show(note, SDL_GetTicks64(), kNoteMs);
}

bool IsCtrlChord(const SDL_Keysym& key) { return (key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT); }

// Handles the player's keys; true when the event was one.
bool OnPlayerKey(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (!(key.mod & KMOD_ALT)) return false;
      g_fullscreen = !g_fullscreen;
      ApplyFullscreen();
      return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      if (!IsCtrlChord(key)) return false;
      ChangeScale(key.sym == SDLK_MINUS || key.sym == SDLK_KP_MINUS ? -1 : 1);
      return true;
    case SDLK_PRINTSCREEN:
      SaveScreenshot();
      return true;
    default:
      return false;
  }
}

// The host passes neither Alt chords nor PrintScreen to the game; Ctrl with
// plus or minus reaches it as the keys they are. Mouse events are turned
// into game pixels here, before they are queued.
int PlayerKeyWatch(void*, SDL_Event* event) {
  if (!g_screen.presenter) return 0;
  g_screen.presenter->ToGamePixels(*event);
  const bool window = event->type == SDL_WINDOWEVENT;
  const bool resized = window && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
  if (resized) g_screen.presenter->Resized();
  const bool key = event->type == SDL_KEYDOWN && !event->key.repeat && OnPlayerKey(event->key.keysym);
  if (resized || key || (window && event->window.event == SDL_WINDOWEVENT_EXPOSED)) Present(resized || !key);
  return 0;
}

void CloseScreen() {
  SDL_DelEventWatch(PlayerKeyWatch, nullptr);
  g_screen.presenter.reset();
  g_screen.shown.Reset();
  g_screen.window = nullptr;
  g_screen.compositor.Close();
}

// SDL's video drivers without a display (dummy, offscreen) have no GPU, nor
// has a machine without a DRM render node.
bool GpuPresent() {
  const char* video = SDL_GetCurrentVideoDriver();
  if (!video || std::strcmp(video, "dummy") == 0 || std::strcmp(video, "offscreen") == 0) return false;
  glob_t nodes{};
  const bool found = glob("/dev/dri/renderD*", 0, nullptr, &nodes) == 0 && nodes.gl_pathc > 0;
  globfree(&nodes);
  return found;
}

// The renderer where a GPU draws it (or where the settings ask for it), else
// the window's surface; a window whose surface this driver can't fill takes
// whatever renderer SDL has.
std::unique_ptr<Presenter> OpenPresenter(SDL_Window* window, int width, int height, const Settings& settings) {
  const RendererChoice choice = settings.renderer;
  if (choice == RendererChoice::kGpu || (choice == RendererChoice::kAuto && GpuPresent())) {
    std::unique_ptr<RendererPresenter> renderer = RendererPresenter::Open(window, width, height, settings.vsync);
    if (renderer && (choice == RendererChoice::kGpu || !renderer->RasterisesInSoftware())) return renderer;
  }
  if (std::unique_ptr<Presenter> surface = WindowSurfacePresenter::Open(window, width, height)) return surface;
  return RendererPresenter::Open(window, width, height, settings.vsync);
}

int RefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  const int display = SDL_GetWindowDisplayIndex(window);
  return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

// Centred on its display at the size it has now, its corner kept on the
// display when it is larger: SDL's own centring reckons with the size the
// window had before it was last resized, so a scaled window hung off the
// screen.
void CentreWindow(SDL_Window* window) {
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &area) != 0) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_SetWindowPosition(window, area.x + std::max(0, (area.w - width) / 2),
                        area.y + std::max(0, (area.h - height) / 2));
}

bool OpenScreen(SDL_Window* window, int width, int height) {
  const Settings settings = ReadSettings();
  if (g_fullscreen < 0) g_fullscreen = settings.fullscreen;
  if (!g_screen.compositor.Open(width, height)) return false;
  g_screen.window = window;
  const int scale = std::min(settings.scale, LargestScale());
  ApplyFullscreen();
  SDL_SetWindowResizable(window, SDL_TRUE);
  SDL_SetWindowSize(window, width * scale, height * scale);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, settings.linear_filter ? "linear" : "nearest");
  g_screen.presenter = OpenPresenter(window, width, height, settings);
  if (!g_screen.presenter) return false;
  // After the presenter: an OpenGL renderer may make the window again, at
  // the place it had before.
  CentreWindow(window);
  g_screen.paced = settings.paced;
  g_screen.limiter.SetRate(RefreshRate(window));
  SDL_ShowWindow(window);
  SDL_AddEventWatch(PlayerKeyWatch, nullptr);
  return true;
}

}  // namespace

Compositor& ScreenCompositor() { return g_screen.compositor; }

}  // namespace talvon

using namespace talvon;

TALVON_DRIVER_EXPORT uint32_t ConnectVideoDriver(const TalvonDriverHost* host) {
  g_screen.host = AcceptedHost(host);
  return TALVON_VIDEO_DRIVER_VERSION;
}

TALVON_DRIVER_EXPORT bool InitVideoDriver(void* window, int width, int height) {
  CloseScreen();
  if (window && g_screen.host && OpenScreen(static_cast<SDL_Window*>(window), width, height)) return true;
  CloseScreen();
  return false;
}

TALVON_DRIVER_EXPORT bool CloseVideoDriver() {
  CloseScreen();
  return true;
}

TALVON_DRIVER_EXPORT bool FlipScreen() {
  if (!g_screen.presenter) return false;
  ShownFrame& shown = g_screen.shown;
  const bool changed = shown.Update(g_screen.compositor, g_screen.note, SDL_GetTicks64());
  // An unchanged frame is not presented, so nothing waits for the display:
  // the limiter paces it instead.
  if (g_screen.paced && (!changed || !g_screen.presenter->Synced())) g_screen.limiter.WaitForTurn();
  if (changed) g_screen.presenter->Present(shown.Pixels(), shown.Changed(), shown.Whole());
  return true;
}
