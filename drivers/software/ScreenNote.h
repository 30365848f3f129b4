// A line of text the driver shows over the presented frame for a while (the
// screenshot's file name), drawn with a small font of its own into the copy
// of the frame that is presented: never into the game's frame, which a later
// grab would read back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/VideoDriverInterface.h"

namespace talvon {

class ScreenNote {
 public:
  // Shows text from now_ms for duration_ms.
  void Show(const std::string& text, uint64_t now_ms, uint64_t duration_ms);
  bool Due(uint64_t now_ms) const { return now_ms < until_ms_ && !text_.empty(); }
  // The rows from the top that Paint paints over in a frame that high.
  int Rows(int frame_height, uint64_t now_ms) const;
  // Paints the text at the top left of a frame of width x height while it is
  // due, on a dark box; the number of rows it painted, from the top.
  int Paint(RGBA* frame, int width, int height, uint64_t now_ms) const;

 private:
  std::string text_;
  uint64_t until_ms_ = 0;
};

}  // namespace talvon
