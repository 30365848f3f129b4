/*
 * Scales a frame of RGBA pixels on the CPU into the window's own SDL surface, then has SDL show
 * the whole surface or just the rectangles that changed. LayOut derives a centred viewport and two
 * lookup tables from the surface's size; DrawRows draws through them, and ToGamePixels maps mouse
 * events back through the same viewport. Present lays out again when the surface's size differs
 * from the recorded one, so the tables fit the surface before a row is written.
 */
#include "WindowSurfacePresenter.h"

#include <algorithm>
#include <cstring>

namespace talvon {

// Both game sizes must be above 0, as they are divided by. A 1000 x 700 window holds a 320 x 240
// game min(3, 2) = 2 times: 640 x 480 at (180, 110).
Viewport FitViewport(int window_width, int window_height, int game_width, int game_height) {
  Viewport v;
  if (window_width >= game_width && window_height >= game_height) {
    const int scale = std::min(window_width / game_width, window_height / game_height);
    v.width = game_width * scale;
    v.height = game_height * scale;
  } else if (static_cast<long long>(window_width) * game_height <= static_cast<long long>(window_height) * game_width) {
    // The cross products compare the two ratios without rounding. For 320 x 240 in a 300 x 240
    // window, 72000 <= 76800, so the width limits: 300 x 225.
    v.width = window_width;
    v.height = static_cast<int>(static_cast<long long>(game_height) * window_width / game_width);
  } else {
    v.height = window_height;
    v.width = static_cast<int>(static_cast<long long>(game_width) * window_height / game_height);
  }
  v.x = (window_width - v.width) / 2;
  v.y = (window_height - v.height) / 2;
  return v;
}

std::unique_ptr<WindowSurfacePresenter> WindowSurfacePresenter::Open(SDL_Window* window, int width, int height) {
  // Else SDL would make the window's surface a texture of an accelerated
  // renderer: the OpenGL stack this presenter is there to avoid.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!Usable(surface)) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<WindowSurfacePresenter> presenter(new WindowSurfacePresenter(window, width, height));
  presenter->LayOut(surface);
  return presenter;
}

// Laid out at once, so that the mouse reports game pixels before the next
// frame is presented.
void WindowSurfacePresenter::Resized() {
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_); Usable(surface)) LayOut(surface);
}

// DrawRows writes one uint32_t a pixel and shifts whole 8-bit colours into it, so a format that
// drops colour bits is refused.
bool WindowSurfacePresenter::Usable(const SDL_Surface* surface) {
  if (!surface) return false;
  const SDL_PixelFormat* f = surface->format;
  return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

void WindowSurfacePresenter::LayOut(const SDL_Surface* surface) {
  viewport_ = FitViewport(surface->w, surface->h, width_, height_);
  columns_.resize(static_cast<size_t>(std::max(viewport_.width, 0)));
  for (int x = 0; x < viewport_.width; ++x)
    columns_[x] = static_cast<int>(static_cast<long long>(x) * width_ / viewport_.width);
  // Viewport row r shows frame row r * height / viewport height.
  first_row_.resize(static_cast<size_t>(height_) + 1);
  // Rounded up, to match the rounding down in the formula above. With 240 rows shown in 225, rows
  // 15 and 16 both start at 15, so row 15 is not shown. The extra last entry is the viewport's
  // height, which ends the last row.
  for (int y = 0; y <= height_; ++y)
    first_row_[y] = static_cast<int>((static_cast<long long>(y) * viewport_.height + height_ - 1) / height_);
  surface_width_ = surface->w;
  surface_height_ = surface->h;
}

// Each frame row is converted once into its first window row, which its
// other rows copy.
void WindowSurfacePresenter::DrawRows(SDL_Surface* surface, const RGBA* frame, int first, int count) {
  const SDL_PixelFormat* f = surface->format;
  const uint32_t alpha = f->Amask;
  const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
  uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = first; y < first + count; ++y) {
    const int top = first_row_[y], bottom = first_row_[y + 1];
    // A shrunken viewport has no window row for some frame rows.
    if (top == bottom) continue;
    const RGBA* src = frame + static_cast<size_t>(y) * width_;
    // The pitch counts bytes, so the row is found before the cast; viewport_.x then counts pixels.
    uint32_t* out =
        reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(viewport_.y + top) * surface->pitch) + viewport_.x;
    for (int x = 0; x < viewport_.width; ++x) {
      const RGBA p = src[columns_[x]];
      out[x] = uint32_t{p.red} << rs | uint32_t{p.green} << gs | uint32_t{p.blue} << bs | alpha;
    }
    for (int row = top + 1; row < bottom; ++row) {
      std::memcpy(pixels + static_cast<size_t>(viewport_.y + row) * surface->pitch + viewport_.x * 4, out,
                  static_cast<size_t>(viewport_.width) * 4);
    }
  }
}

void WindowSurfacePresenter::PaintWhole(SDL_Surface* surface, const RGBA* frame) {
  // Clears the borders around the viewport, which DrawRows never touches.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  DrawRows(surface, frame, 0, height_);
}

void WindowSurfacePresenter::Present(const RGBA* frame, const std::vector<RowRun>& changed, bool whole) {
  // A resize makes the surface anew; SDL hands out the new one.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!Usable(surface)) return;
  if (surface->w != surface_width_ || surface->h != surface_height_) {
    LayOut(surface);
    whole = true;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  rects_.clear();
  if (whole) {
    PaintWhole(surface, frame);
  } else {
    for (const RowRun& run : changed) {
      DrawRows(surface, frame, run.first, run.count);
      // A run must end within the frame, since its end indexes the height + 1 entries. At scale 2,
      // rows 10 to 12 give top 20 and bottom 26.
      const int top = first_row_[run.first], bottom = first_row_[run.first + run.count];
      if (top < bottom) rects_.push_back(SDL_Rect{viewport_.x, viewport_.y + top, viewport_.width, bottom - top});
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

int WindowSurfacePresenter::ToGame(int position, int origin, int game_size, int viewport_size) {
  // An empty viewport would divide by zero. Positions in the borders are not clamped: at scale 2
  // with origin 180, 500 becomes 160 and 170 becomes -5.
  if (viewport_size <= 0) return position;
  // Rounded toward zero, as SDL's renderer does.
  return static_cast<int>(static_cast<long long>(position - origin) * game_size / viewport_size);
}

void WindowSurfacePresenter::ToGamePixels(SDL_Event& event) const {
  const Viewport& v = viewport_;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      event.motion.x = ToGame(event.motion.x, v.x, width_, v.width);
      event.motion.y = ToGame(event.motion.y, v.y, height_, v.height);
      // A movement is a distance, so it is scaled without taking off the viewport's corner.
      event.motion.xrel = ToGame(event.motion.xrel, 0, width_, v.width);
      event.motion.yrel = ToGame(event.motion.yrel, 0, height_, v.height);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.button.x = ToGame(event.button.x, v.x, width_, v.width);
      event.button.y = ToGame(event.button.y, v.y, height_, v.height);
      break;
    default:
      break;
  }
}

}  // namespace talvon
