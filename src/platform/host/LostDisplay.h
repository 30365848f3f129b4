// The main window's display going away under the runtime: the X server ends,
// drops the runtime as a client (xkill), or another program destroys the
// window. Xlib's own answer is exit(1) from inside the failed call, whose
// static destructors and atexit handlers then run on the dead connection
// and under the script engine's locks (a crash), with nothing written.
#pragma once

struct SDL_Window;

namespace talvon::host {

// Ends the run; it must not return, and must not touch the window, the video
// or SDL: every call into them would talk to the dead connection.
class LostDisplayHandler {
 public:
  [[noreturn]] virtual void OnDisplayLost() = 0;

 protected:
  ~LostDisplayHandler() = default;
};

// Hands the loss of the window's display to `handler`, on the thread whose
// call found it; the handler stays with the display, which the runtime
// stops calling into before the handler goes. Nothing to do where SDL's
// video is not X11 (headless, Wayland) or without a window.
void EndRunOnLostDisplay(SDL_Window* window, LostDisplayHandler& handler);

}  // namespace talvon::host
