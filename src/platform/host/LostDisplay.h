// The main window's display going away under the runtime: the X server ends,
// drops the runtime as a client (xkill), or another program destroys the
// window. Xlib's own answer is exit(1) from inside the failed call, whose
// static destructors and atexit handlers then run on the dead connection
// and under the script engine's locks (a crash), with nothing written.
#pragma once

namespace talvon::host {

// Ends the run; it must not return, and must not touch the window, the video
// or SDL: every call into them would talk to the dead connection.
using LostDisplayHandler = void (*)();

// Hands the loss of the main window's display to `handler`, on the thread
// whose call found it. Nothing to do where SDL's video is not X11 (headless,
// Wayland) or before the main window exists.
void EndRunOnLostDisplay(LostDisplayHandler handler);

}  // namespace talvon::host
