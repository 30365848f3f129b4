#include "RendererPresenter.h"

#include <cstring>

namespace talvon {
namespace {

// A software renderer says it syncs but only a real display's driver does.
bool PresentsInSync(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  return (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<RendererPresenter> RendererPresenter::Open(SDL_Window* window, int width, int height, bool vsync) {
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return nullptr;
  std::unique_ptr<RendererPresenter> presenter(new RendererPresenter(renderer, width, height));
  presenter->synced_ = vsync && PresentsInSync(renderer);
  // The logical size scales every frame to the window, letterboxed, and
  // makes SDL report mouse positions in game pixels.
  SDL_RenderSetLogicalSize(renderer, width, height);
  presenter->Resized();
  presenter->texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
  return presenter->texture_ ? std::move(presenter) : nullptr;
}

RendererPresenter::RendererPresenter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {}

RendererPresenter::~RendererPresenter() {
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

bool RendererPresenter::RasterisesInSoftware() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current on this thread after its creation.
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") || std::strstr(text, "swrast");
}

void RendererPresenter::Present(const RGBA* frame, const std::vector<RowRun>& changed, bool whole) {
  const int pitch = width_ * static_cast<int>(sizeof(RGBA));
  if (whole) {
    SDL_UpdateTexture(texture_, nullptr, frame, pitch);
  } else {
    for (const RowRun& run : changed) {
      const SDL_Rect rows{0, run.first, width_, run.count};
      SDL_UpdateTexture(texture_, &rows, frame + static_cast<size_t>(run.first) * width_, pitch);
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

// Whole scales while the window holds the game at least once; a smaller
// window shows all of it, scaled down with the same letterboxing.
void RendererPresenter::Resized() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const bool fits = width >= width_ && height >= height_;
  SDL_RenderSetIntegerScale(renderer_, fits ? SDL_TRUE : SDL_FALSE);
}

}  // namespace talvon
