// A bitmap font of 256 glyphs (or more, by code point) from an .rfn file. A
// colour is tinted into a full copy of the glyphs when it is asked for, and
// the most recently used ones are kept. Each tinted glyph becomes a driver
// image the first time it is drawn, so the driver sorts its transparent,
// opaque and blended runs once, and drawing text is one BlitImage per
// character that shows, copying or blending only the pixels that show.
//
// Text is 8-bit (each byte one character, 0 to 255, as Latin-1 is too),
// UTF-16 (as scripts hold it) or code points; GlyphFor (CodePage.h) picks the
// glyph of each character. Text is read where it lies, never copied, and
// only as far as can show or be counted: a script may pass a gigabyte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/VideoDriver.h"
#include "resources/CodePage.h"
#include "resources/Image32.h"

namespace talvon {

namespace host {
class GameFiles;
}

// The driver images of one colour's glyphs, each made when it is first
// asked for. A copy starts empty: the images are only a cache of the pixels.
class GlyphImages {
 public:
  explicit GlyphImages(const VideoDriver& video) : video_(&video) {}
  GlyphImages(const GlyphImages& other) : video_(other.video_) {}
  GlyphImages& operator=(const GlyphImages& other);
  GlyphImages(GlyphImages&& other) noexcept : video_(other.video_), images_(std::move(other.images_)) {
    other.images_.clear();
  }
  GlyphImages& operator=(GlyphImages&& other) noexcept;
  ~GlyphImages() { Clear(); }

  // The image of glyph `code` made from its pixels; null if the driver
  // could not make it. Inline: text asks once a character.
  ImageHandle For(size_t code, const Image32& glyph, const RGBA* pixels) {
    return code < images_.size() && images_[code] ? images_[code] : Make(code, glyph, pixels);
  }
  void Clear();

 private:
  ImageHandle Make(size_t code, const Image32& glyph, const RGBA* pixels);

  const VideoDriver* video_;
  std::vector<ImageHandle> images_;
};

class Font {
 public:
  // Tinted copies kept beside the untinted glyphs. A title that cycles its
  // colour every frame tints into the least recently used copy instead of
  // keeping one more copy of the font each frame.
  static constexpr int kMaxTintedColors = 6;

  // Glyph images are the driver's, and drawn through it.
  explicit Font(const VideoDriver& video) : video_(&video) {}

  bool Load(const host::GameFiles& files, const std::string& path);
  // The same from a file held in memory; a failure leaves the font as it was.
  bool Read(const uint8_t* data, size_t size);

  // Selects the colour, tinting the glyphs into a colour entry unless one
  // holds it already. False when no font is loaded.
  bool SetColor(RGBA color);
  // The selected colour; opaque white while no font is loaded.
  RGBA GetColor() const { return IsLoaded() ? colors_[current_].color : kOpaqueWhite; }

  // The drawing functions draw through the driver and are false when no
  // font is loaded.
  bool DrawText(int x, int y, std::string_view text) const { return DrawLine(x, y, text); }
  bool DrawText(int x, int y, std::u16string_view text) const { return DrawLine(x, y, text); }
  bool DrawText(int x, int y, std::u32string_view text) const { return DrawLine(x, y, text); }
  // Words wrapped into lines 12 pixels apart; the height is not used.
  bool DrawTextBox(int x, int y, int width, int height, int offset, std::string_view text) const {
    return DrawBox(x, y, width, height, offset, text);
  }
  bool DrawTextBox(int x, int y, int width, int height, int offset, std::u16string_view text) const {
    return DrawBox(x, y, width, height, offset, text);
  }
  bool DrawTextBox(int x, int y, int width, int height, int offset, std::u32string_view text) const {
    return DrawBox(x, y, width, height, offset, text);
  }

  // The sum of the glyph widths, at most INT_MAX.
  int StringWidth(std::string_view text) const { return static_cast<int>(Width(text)); }
  int StringWidth(std::u16string_view text) const { return static_cast<int>(Width(text)); }
  int StringWidth(std::u32string_view text) const { return static_cast<int>(Width(text)); }
  int GetHeight() const { return height_; }  // the greatest glyph height

  bool IsLoaded() const { return current_ >= 0; }
  int GetGlyphCount() const { return static_cast<int>(glyphs_.size()); }
  const Image32& GetGlyph(int code) const { return glyphs_[code]; }
  int GetColorIndex() const { return current_; }  // -1 while not loaded
  int GetColorCount() const { return static_cast<int>(colors_.size()); }
  // The current colour's pixels of one character (glyph width x height); loaded fonts only.
  const RGBA* GetColoredGlyph(int code) const { return colors_[current_].pixels.data() + offsets_[code]; }

 private:
  // One colour and the glyphs tinted with it, all 256 blocks in one buffer.
  struct ColorEntry {
    explicit ColorEntry(const VideoDriver& video) : images(video) {}
    RGBA color{};
    std::vector<RGBA> pixels;
    uint64_t last_used = 0;
    mutable GlyphImages images;  // made as the glyphs are drawn
  };

  void Select(size_t index);
  size_t Tinted(RGBA color);
  struct Area;
  Area DrawableArea() const;
  template <typename Char>
  bool DrawLine(int x, int y, std::basic_string_view<Char> text) const;
  template <typename Char>
  bool DrawBox(int x, int y, int width, int height, int offset, std::basic_string_view<Char> text) const;
  template <typename Char>
  long long Width(std::basic_string_view<Char> text) const;
  template <typename Char>
  size_t WordEnd(std::basic_string_view<Char> text, size_t i, long long& width) const;
  // Draws the text with its top-left corner at (x, y), within the area.
  template <typename Char>
  void DrawRun(long long x, long long y, std::basic_string_view<Char> text, const Area& area) const;
  // The glyph that draws the code point; inline, as text asks once a character.
  int GlyphCode(char32_t c) const { return c < bytes_.size() ? bytes_[c].code : GlyphFor(c, GetGlyphCount()); }
  int WidthOf(char32_t c) const { return c < bytes_.size() ? bytes_[c].width : glyphs_[GlyphCode(c)].GetWidth(); }

  const VideoDriver* video_;  // a font is assigned, as a value
  std::vector<Image32> glyphs_;
  // The glyphs of code points 0 to 255 and their widths, looked up at every
  // character: a string may be a gigabyte long.
  struct ByteGlyph {
    int code, width;
  };
  std::array<ByteGlyph, 256> bytes_{};
  std::vector<size_t> offsets_;  // where each character's block starts in an entry
  std::vector<ColorEntry> colors_;
  int current_ = -1;
  int height_ = 0;
  uint64_t uses_ = 0;  // counts selections, to find the least recently used entry
};

}  // namespace talvon
