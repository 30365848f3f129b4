// A line of text the driver shows over the presented frame for a while (the
// screenshot's file name), drawn with a small font of its own through the
// renderer: never into the game's frame, which a later grab would read back.
#pragma once

#include <SDL.h>

#include <string>

namespace talvon {

class ScreenNote {
 public:
  // Shows text from now_ms for duration_ms.
  void Show(const std::string& text, uint64_t now_ms, uint64_t duration_ms);
  bool Due(uint64_t now_ms) const { return now_ms < until_ms_ && !text_.empty(); }
  // Draws the text at the top left of the renderer's logical screen while it
  // is due, on a dark box; whether it drew.
  bool Draw(SDL_Renderer* renderer, uint64_t now_ms) const;

 private:
  std::string text_;
  uint64_t until_ms_ = 0;
};

}  // namespace talvon
