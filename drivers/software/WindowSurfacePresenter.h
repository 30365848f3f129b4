// Presenting through the window's own surface (SDL_GetWindowSurface), for
// displays without a GPU: the frame is scaled here, by whole factors while
// the window holds the game (nearest pixels, the rows of one frame row
// copied), and only the window rows of changed frame rows are sent
// (SDL_UpdateWindowSurfaceRects). No OpenGL stack is loaded.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Presenter.h"

namespace talvon {

class WindowSurfacePresenter : public Presenter {
 public:
  // Null when the window has no surface of 32-bit pixels with 8-bit colours.
  static std::unique_ptr<WindowSurfacePresenter> Open(SDL_Window* window, int width, int height);

  void Present(const RGBA* frame, const std::vector<RowRun>& changed, bool whole) override;
  void Resized() override;
  bool Synced() const override { return false; }
  void ToGamePixels(SDL_Event& event) const override;

 private:
  WindowSurfacePresenter(SDL_Window* window, int width, int height) : window_(window), width_(width), height_(height) {}

  static bool Usable(const SDL_Surface* surface);
  void LayOut(const SDL_Surface* surface);
  void DrawRows(SDL_Surface* surface, const RGBA* frame, int first, int count);
  void PaintWhole(SDL_Surface* surface, const RGBA* frame);
  // Window x or y (relative to the viewport's corner at `origin`) in game pixels.
  static int ToGame(int position, int origin, int game_size, int viewport_size);

  SDL_Window* window_;
  int width_;
  int height_;
  int surface_width_ = -1;  // the size the layout is for
  int surface_height_ = -1;
  Viewport viewport_;
  std::vector<int> columns_;    // the frame column each viewport column shows
  std::vector<int> first_row_;  // the first viewport row of each frame row; height + 1 entries
  std::vector<SDL_Rect> rects_;
};

}  // namespace talvon
