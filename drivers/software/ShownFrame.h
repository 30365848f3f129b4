// The frame as the window shows it: the game's frame with the screen note
// painted over it. Bringing it up to date finds the rows that differ from
// what is shown, so that an unchanged frame is not presented again and a
// changed one sends only its changed rows.
#pragma once

#include <cstdint>
#include <vector>

#include "Compositor.h"
#include "Presenter.h"
#include "ScreenNote.h"

namespace talvon {

class ShownFrame {
 public:
  // Forgets what is shown: the next update takes every row (a new size, a
  // window that lost its picture).
  void Reset() { pixels_.clear(); }

  // Takes the frame's changed rows and the note over them; false when the
  // window already shows all of it.
  bool Update(const Compositor& frame, const ScreenNote& note, uint64_t now_ms);

  const RGBA* Pixels() const { return pixels_.data(); }
  const std::vector<RowRun>& Changed() const { return changed_; }
  // Every row is new: the window has to be painted whole.
  bool Whole() const { return whole_; }

 private:
  void MarkChanged(int row);

  std::vector<RGBA> pixels_;
  std::vector<RowRun> changed_;
  bool whole_ = false;
  int note_rows_ = 0;  // rows the note was painted over at the last update
};

}  // namespace talvon
