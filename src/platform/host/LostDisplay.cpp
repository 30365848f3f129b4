#include "platform/host/LostDisplay.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/socket.h>

namespace talvon::host {
namespace {

// Xlib's handler for a failed connection is process-wide and carries no data;
// returning from it lets Xlib go on to the display's exit handler, which
// carries the run's own handler.
int GoOnToExitHandler(Display*) { return 0; }

void OnConnectionFailed(Display*, void* handler) { static_cast<LostDisplayHandler*>(handler)->OnDisplayLost(); }

// A request the server refused: a window destroyed behind SDL's back, as a
// rule, after which every call on it is refused again. Xlib's default ends
// the process from here; ending the connection's reading instead makes the
// next read fail, which the exit handler takes. Writing still works, so no
// request in flight meets a broken pipe.
int OnRequestRefused(Display* display, XErrorEvent*) {
  shutdown(ConnectionNumber(display), SHUT_RD);
  return 0;
}

}  // namespace

void EndRunOnLostDisplay(SDL_Window* window, LostDisplayHandler& handler) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(GoOnToExitHandler);
  XSetIOErrorExitHandler(info.info.x11.display, OnConnectionFailed, &handler);
  XSetErrorHandler(OnRequestRefused);
}

}  // namespace talvon::host
