// Presenting through an SDL renderer: the frame is a streaming texture,
// scaled to the window by the renderer (whole scales while the window holds
// the game, letterboxed), which also reports mouse positions in game pixels.
#pragma once

#include <SDL.h>

#include <memory>

#include "Presenter.h"

namespace talvon {

class RendererPresenter : public Presenter {
 public:
  // Null if SDL has no renderer or texture for the window.
  static std::unique_ptr<RendererPresenter> Open(SDL_Window* window, int width, int height, bool vsync);
  ~RendererPresenter() override;

  // The renderer is OpenGL drawn by a software rasteriser (llvmpipe,
  // softpipe, swrast): a GPU stack that costs memory and threads for nothing.
  bool RasterisesInSoftware() const;

  void Present(const RGBA* frame, const std::vector<RowRun>& changed, bool whole) override;
  void Resized() override;
  bool Synced() const override { return synced_; }
  void ToGamePixels(SDL_Event&) const override {}

 private:
  RendererPresenter(SDL_Renderer* renderer, int width, int height);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_;
  int height_;
  bool synced_ = false;
};

}  // namespace talvon
