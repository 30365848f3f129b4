// The video driver of the web player, linked into the core: the compositor's
// frame, whose changed rows each flip hands to the worker's OffscreenCanvas
// (web/worker/screen.js), which the page scales. A frame that changed
// nothing is not handed over again; flips are held to the display's rate,
// as natively where the display cannot sync, unless the run is --fast or
// --unpaced. The player's own keys (full screen, the scale) are the page's.
#include <emscripten.h>

#include <cstdlib>

#include "DriverExport.h"
#include "RefreshLimiter.h"
#include "ScreenCompositor.h"
#include "ScreenNote.h"
#include "ShownFrame.h"

namespace talvon {
namespace {

struct Screen {
  const TalvonDriverHost* host = nullptr;  // from ConnectVideoDriver; opening needs it
  Compositor compositor;
  bool open = false;
  bool paced = true;
  RefreshLimiter limiter;
  ScreenNote note;  // the web player shows no notes of its own
  ShownFrame shown;
};

Screen g_screen;

// clang-format off
EM_JS(void, talvon_open_canvas, (int width, int height), { Module.talvon.screen.open(width, height); });
EM_JS(void, talvon_present_rows, (const RGBA* frame, int width, const RowRun* runs, int count), {
  Module.talvon.screen.present(HEAPU8, frame, width, HEAP32, runs >> 2, count);
});
// clang-format on

static_assert(sizeof(RowRun) == 2 * sizeof(int32_t), "the worker reads runs as pairs of ints");

bool Overridden(const char* variable) {
  const char* text = std::getenv(variable);
  return text && *text && std::atoi(text) != 0;
}

uint64_t NowMs() { return static_cast<uint64_t>(emscripten_get_now()); }

void CloseScreen() {
  g_screen.shown.Reset();
  g_screen.compositor.Close();
  g_screen.open = false;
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
  if (!window || !g_screen.host || !g_screen.compositor.Open(width, height)) return false;
  // VSync=-1, as --unpaced, holds no flip.
  const int vsync = g_screen.host->ReadSettingInt(g_screen.host->context, "VSync", 1);
  g_screen.paced = !Overridden("TALVON_FAST") && !Overridden("TALVON_UNPACED") && vsync >= 0;
  talvon_open_canvas(width, height);
  g_screen.open = true;
  return true;
}

TALVON_DRIVER_EXPORT bool CloseVideoDriver() {
  CloseScreen();
  return true;
}

TALVON_DRIVER_EXPORT bool FlipScreen() {
  if (!g_screen.open) return false;
  ShownFrame& shown = g_screen.shown;
  const bool changed = shown.Update(g_screen.compositor, g_screen.note, NowMs());
  if (g_screen.paced) g_screen.limiter.WaitForTurn();
  if (changed) {
    talvon_present_rows(shown.Pixels(), g_screen.compositor.Width(), shown.Changed().data(),
                        static_cast<int>(shown.Changed().size()));
  }
  return true;
}
