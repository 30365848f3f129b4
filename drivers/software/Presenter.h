// How a finished frame reaches the window: through an SDL renderer where a
// GPU draws it (RendererPresenter), or through the window's own surface,
// scaled by this driver, where the only renderer would rasterise in software
// (WindowSurfacePresenter). The driver keeps the frame as the window shows
// it and tells the presenter which rows changed.
#pragma once

#include <vector>

#include "Compositor.h"

union SDL_Event;

namespace talvon {

// Rows first .. first + count - 1 of the frame.
struct RowRun {
  int first;
  int count;
};

// Where the game's frame lies in a window, in window pixels.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A game of game_width x game_height in a window: the largest whole scale
// while the window holds the game once, else the largest fraction that shows
// all of it; centred, the rest letterboxed.
Viewport FitViewport(int window_width, int window_height, int game_width, int game_height);

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the frame (the game's size); the rows outside `changed` are those
  // the window shows already, unless whole (the window lost its picture).
  virtual void Present(const RGBA* frame, const std::vector<RowRun>& changed, bool whole) = 0;
  // The window's size changed; the next present is whole.
  virtual void Resized() = 0;
  // Presenting waits for the display's refresh by itself.
  virtual bool Synced() const = 0;
  // Turns a mouse event's window position into game pixels, where SDL does
  // not already.
  virtual void ToGamePixels(SDL_Event& event) const = 0;
};

}  // namespace talvon
