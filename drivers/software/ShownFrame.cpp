#include "ShownFrame.h"

#include <algorithm>
#include <cstring>

namespace talvon {

void ShownFrame::MarkChanged(int row) {
  if (!changed_.empty() && changed_.back().first + changed_.back().count == row) {
    ++changed_.back().count;
  } else {
    changed_.push_back(RowRun{row, 1});
  }
}

bool ShownFrame::Update(const Compositor& frame, const ScreenNote& note, uint64_t now_ms) {
  const int width = frame.Width(), height = frame.Height();
  const size_t row_bytes = static_cast<size_t>(width) * sizeof(RGBA);
  changed_.clear();
  whole_ = pixels_.size() != static_cast<size_t>(width) * height;
  if (whole_) pixels_.assign(static_cast<size_t>(width) * height, RGBA{});
  // Rows under the note, now or at the last update, are taken again from
  // the frame: the note may have gone or moved on to another text.
  const int noted = std::max(note_rows_, note.Rows(height, now_ms));
  for (int y = 0; y < height; ++y) {
    const RGBA* src = frame.Frame() + static_cast<size_t>(y) * width;
    RGBA* shown = pixels_.data() + static_cast<size_t>(y) * width;
    if (!whole_ && y >= noted && std::memcmp(shown, src, row_bytes) == 0) continue;
    std::memcpy(shown, src, row_bytes);
    MarkChanged(y);
  }
  note_rows_ = note.Paint(pixels_.data(), width, height, now_ms);
  return !changed_.empty();
}

}  // namespace talvon
