/*
 * Draws a timed line of text into the top left corner of a pixel buffer the caller passes in. Show
 * stores the text and its end time; Rows and Paint both take the current time and go by Due, so
 * nothing has to be cleared when the note runs out. Paint darkens a box in place, then sets the
 * lit pixels of each glyph to white. Both the box and the glyphs are cut at the frame's sides.
 */
#include "ScreenNote.h"

#include <algorithm>

namespace talvon {
namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One empty column separates neighbouring glyphs.
constexpr int kAdvance = kGlyphWidth + 1;
constexpr int kMargin = 2;

// Rows run from top to bottom, one character per pixel; '#' is lit and anything else leaves the
// dark box showing.
struct Glyph {
  char character;
  const char* rows[kGlyphHeight];
};

// The characters a screenshot note is made of; any other one is a space.
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', {".....", "####.", "#...#", "#...#", "####.", "#....", "#...."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

// Matches case exactly; null, for a space or an unlisted character, makes Paint leave a gap.
const Glyph* Find(char c) {
  for (const Glyph& glyph : kGlyphs)
    if (glyph.character == c) return &glyph;
  return nullptr;
}

// Black at three quarters over the frame: the dark box behind the text.
RGBA Darkened(RGBA c) {
  // Keeps 63/255 of the channel, with 127 added to round to nearest: 255 gives 63, 100 gives 25.
  const auto part = [](uint8_t v) { return static_cast<uint8_t>((v * 63 + 127) / 255); };
  return RGBA{part(c.red), part(c.green), part(c.blue), 255};
}

}  // namespace

void ScreenNote::Show(const std::string& text, uint64_t now_ms, uint64_t duration_ms) {
  text_ = text;
  // The end time itself is excluded: shown at 5000 for 1000 ms, the note is last due at 5999.
  until_ms_ = now_ms + duration_ms;
}

// Normally 7 + 2 * 2 = 11 rows, fewer in a lower frame. ShownFrame::Update relies on this matching
// what Paint covers at the same time.
int ScreenNote::Rows(int frame_height, uint64_t now_ms) const {
  return Due(now_ms) ? std::min(kGlyphHeight + 2 * kMargin, frame_height) : 0;
}

int ScreenNote::Paint(RGBA* frame, int width, int height, uint64_t now_ms) const {
  const int box_height = Rows(height, now_ms);
  if (box_height == 0) return 0;
  // The - 1 drops the gap after the last glyph: three characters take 3 * 6 + 4 - 1 = 21 columns,
  // 17 of text and 2 of margin each side.
  const int box_width =
      static_cast<int>(std::min<long long>(static_cast<long long>(text_.size()) * kAdvance + 2 * kMargin - 1, width));
  // Reads and writes the same pixels, so painting twice without restoring the rows would darken
  // them twice.
  for (int y = 0; y < box_height; ++y)
    for (int x = 0; x < box_width; ++x) frame[y * width + x] = Darkened(frame[y * width + x]);
  for (size_t i = 0; i < text_.size(); ++i) {
    const Glyph* glyph = Find(text_[i]);
    // Follows from the index alone, so a character without a glyph still takes its six columns.
    const long long left = kMargin + static_cast<long long>(i) * kAdvance;
    if (!glyph || left >= box_width) continue;
    // Stopping at the box's edges cuts a glyph off instead of writing into the next row or past
    // the frame.
    for (int row = 0; row < kGlyphHeight && kMargin + row < box_height; ++row)
      for (int column = 0; column < kGlyphWidth && left + column < box_width; ++column)
        if (glyph->rows[row][column] == '#') frame[(kMargin + row) * width + left + column] = kOpaqueWhite;
  }
  return box_height;
}

}  // namespace talvon
