#include "resources/Font.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "platform/VideoDriver.h"
#include "platform/host/ByteReader.h"
#include "platform/host/GameFiles.h"
#include "resources/CodePage.h"
#include "resources/RfnFile.h"
#include "resources/Unicode.h"

namespace talvon {
namespace {

constexpr int kLineHeight = 12;

size_t PixelCount(const Image32& glyph) {
  return glyph.IsEmpty() ? 0 : static_cast<size_t>(glyph.GetWidth()) * glyph.GetHeight();
}

// The text colour's alpha mixes the glyph's colour toward the text colour
// and scales the glyph's alpha.
void Tint(const RGBA* in, RGBA* out, size_t count, RGBA color) {
  const unsigned a = color.alpha;
  const unsigned keep = 255 - a;
  const unsigned red = a * color.red, green = a * color.green, blue = a * color.blue;
  for (size_t i = 0; i < count; ++i) {
    out[i].red = static_cast<uint8_t>((keep * in[i].red + red) >> 8);
    out[i].green = static_cast<uint8_t>((keep * in[i].green + green) >> 8);
    out[i].blue = static_cast<uint8_t>((keep * in[i].blue + blue) >> 8);
    out[i].alpha = static_cast<uint8_t>((a * in[i].alpha) >> 8);
  }
}

// The character at text[i], moving i past it: a byte of 8-bit text is its
// value, UTF-16 is read by code point.
char32_t Next(std::string_view text, size_t& i) { return static_cast<unsigned char>(text[i++]); }
char32_t Next(std::u16string_view text, size_t& i) { return NextCodePoint(text, i); }
char32_t Next(std::u32string_view text, size_t& i) { return text[i++]; }

// A unit of the text as a number: white space and line feeds are single units.
char32_t Unit(char c) { return static_cast<unsigned char>(c); }
char32_t Unit(char32_t c) { return c; }
char32_t Unit(char16_t c) { return c; }

// White space as the C library's isspace tells in the "C" locale.
bool IsSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

}  // namespace

// Real fonts are a few kilobytes. The largest taken is 256 glyphs of 128 x 128
// RGBA pixels (version 2), far larger than text is ever drawn; each kept
// colour holds a copy of the glyphs, so this also bounds what colours cost.
constexpr size_t kMaxFontFileBytes = 256 + 256 * (32 + 128 * 128 * 4);

GlyphImages& GlyphImages::operator=(const GlyphImages& other) {
  if (this != &other) {
    Clear();
    video_ = other.video_;
  }
  return *this;
}

GlyphImages& GlyphImages::operator=(GlyphImages&& other) noexcept {
  if (this != &other) {
    Clear();
    video_ = other.video_;
    images_.swap(other.images_);
  }
  return *this;
}

ImageHandle GlyphImages::Make(size_t code, const Image32& glyph, const RGBA* pixels) {
  if (code >= images_.size()) images_.resize(code + 1, nullptr);
  if (!images_[code]) images_[code] = video_->CreateImage(glyph.GetWidth(), glyph.GetHeight(), pixels);
  return images_[code];
}

// A driver already unloaded took its images with it.
void GlyphImages::Clear() {
  if (video_->DestroyImage) {
    for (ImageHandle image : images_)
      if (image) video_->DestroyImage(image);
  }
  images_.clear();
}

bool Font::Load(const host::GameFiles& files, const std::string& path) {
  std::vector<uint8_t> data;
  return files.ReadWholeFile(path, data, kMaxFontFileBytes) && Read(data.data(), data.size());
}

bool Font::Read(const uint8_t* data, size_t size) {
  std::vector<Image32> glyphs;
  if (!ReadRfn(data, size, glyphs)) return false;
  glyphs_ = std::move(glyphs);
  offsets_.assign(glyphs_.size(), 0);
  ColorEntry plain(*video_);
  plain.color = kOpaqueWhite;
  for (size_t code = 0; code < glyphs_.size(); ++code) {
    offsets_[code] = plain.pixels.size();
    const Image32& glyph = glyphs_[code];
    plain.pixels.insert(plain.pixels.end(), glyph.GetPixels(), glyph.GetPixels() + PixelCount(glyph));
  }
  colors_.clear();
  colors_.push_back(std::move(plain));
  height_ = 0;
  for (const Image32& glyph : glyphs_) height_ = std::max(height_, glyph.GetHeight());
  for (char32_t c = 0; c < bytes_.size(); ++c) {
    const int code = GlyphFor(c, GetGlyphCount());
    bytes_[c] = ByteGlyph{code, glyphs_[code].GetWidth()};
  }
  current_ = 0;
  return true;
}

bool Font::SetColor(RGBA color) {
  if (!IsLoaded()) return false;
  for (size_t i = 0; i < colors_.size(); ++i) {
    if (colors_[i].color == color) {
      Select(i);
      return true;
    }
  }
  Select(Tinted(color));
  return true;
}

void Font::Select(size_t index) {
  current_ = static_cast<int>(index);
  colors_[index].last_used = ++uses_;
}

// A new entry while there is room; then the least recently used tinted entry
// is tinted again. Entry 0, the untinted glyphs, is what every tint is made
// from and always stays.
size_t Font::Tinted(RGBA color) {
  size_t index = colors_.size();
  if (index > kMaxTintedColors) {
    index = 1;
    for (size_t i = 2; i < colors_.size(); ++i) {
      if (colors_[i].last_used < colors_[index].last_used) index = i;
    }
  } else {
    ColorEntry& added = colors_.emplace_back(*video_);
    added.color = color;
    added.pixels.resize(colors_[0].pixels.size());
  }
  ColorEntry& entry = colors_[index];
  const std::vector<RGBA>& plain = colors_[0].pixels;
  entry.color = color;
  entry.images.Clear();
  Tint(plain.data(), entry.pixels.data(), plain.size(), color);
  return index;
}

// The part of the frame that drawing reaches now (the driver's clipping
// rectangle), in 64 bits; right and bottom are outside it.
struct Font::Area {
  long long left, top, right, bottom;
};

Font::Area Font::DrawableArea() const {
  int x = 0, y = 0, width = 0, height = 0;
  video_->GetClippingRectangle(&x, &y, &width, &height);
  return {x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height};
}

template <typename Char>
bool Font::DrawLine(int x, int y, std::basic_string_view<Char> text) const {
  if (!IsLoaded()) return false;
  DrawRun(x, y, text, DrawableArea());
  return true;
}

// Positions and widths add up in 64 bits, so a long text in a wide font
// can't overflow. Only the glyphs that reach the area are blitted, and the
// run ends at its right side: a gigabyte of text costs a blit per glyph
// that shows, not one per character.
template <typename Char>
void Font::DrawRun(long long x, long long y, std::basic_string_view<Char> text, const Area& area) const {
  if (y >= area.bottom || y + height_ <= area.top) return;
  long long left = x;
  size_t i = 0;
  // What lies left of the area is only measured.
  for (size_t next = 0; left < area.left && next < text.size(); i = next) {
    const long long right = left + WidthOf(Next(text, next));
    if (right > area.left) break;
    left = right;
  }
  const ColorEntry& entry = colors_[current_];
  while (i < text.size() && left < area.right) {
    const int code = GlyphCode(Next(text, i));
    const Image32& glyph = glyphs_[code];
    const long long right = left + glyph.GetWidth();
    if (right > area.left && !glyph.IsEmpty()) {
      const RGBA* pixels = entry.pixels.data() + offsets_[code];
      if (ImageHandle image = entry.images.For(code, glyph, pixels)) {
        video_->BlitImage(image, static_cast<int>(left), static_cast<int>(y));
      } else {
        video_->DirectBlit(static_cast<int>(left), static_cast<int>(y), glyph.GetWidth(), glyph.GetHeight(), pixels,
                           kBlitAlpha);
      }
    }
    left = right;
  }
}

// The words, one at a time: a line feed alone, or a run of characters up to
// white space (possibly empty); other white space after a word is skipped.
// Each word is measured as it is found and drawn from the text where it lies.
// Lines only go down: the box ends at the first line below the area.
template <typename Char>
bool Font::DrawBox(int x, int y, int width, int height, int offset, std::basic_string_view<Char> text) const {
  (void)height;
  if (!IsLoaded()) return false;
  const Area area = DrawableArea();
  const long long space = Width(std::string_view(" "));
  long long line_y = static_cast<long long>(y) + offset;
  long long s = 0;
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const size_t start = i;
    const bool line_feed = Unit(text[i]) == U'\n';
    long long word_width = line_feed ? WidthOf(U'\n') : 0;
    i = line_feed ? i + 1 : WordEnd(text, i, word_width);
    const size_t end = i;
    while (i < size && Unit(text[i]) != U'\n' && IsSpace(Unit(text[i]))) ++i;
    if (line_feed || s + word_width > width) {
      line_y += kLineHeight;
      s = 0;
    }
    if (line_y >= area.bottom) break;
    // Most words of a long text are off the area: they are only laid out.
    if (line_y + height_ > area.top && x + s < area.right) {
      DrawRun(x + s, line_y, text.substr(start, end - start), area);
    }
    s += space + word_width;
  }
  return true;
}

// Where the word from text[i] ends (at white space or the text's end), its
// glyph widths added to width.
template <typename Char>
size_t Font::WordEnd(std::basic_string_view<Char> text, size_t i, long long& width) const {
  while (i < text.size() && !IsSpace(Unit(text[i]))) width += WidthOf(Next(text, i));
  return i;
}

// Stops once the width reaches INT_MAX, which is as far as it is counted;
// the text is summed in blocks, with no test at each character.
template <typename Char>
long long Font::Width(std::basic_string_view<Char> text) const {
  if (glyphs_.empty()) return 0;
  constexpr size_t kBlock = 4096;
  long long width = 0;
  for (size_t i = 0; i < text.size() && width < INT_MAX;) {
    const size_t end = std::min(text.size(), i + kBlock);
    while (i < end) width += WidthOf(Next(text, i));
  }
  return std::min<long long>(width, INT_MAX);
}

// The kinds of text the header's functions take.
template bool Font::DrawLine(int, int, std::string_view) const;
template bool Font::DrawLine(int, int, std::u16string_view) const;
template bool Font::DrawLine(int, int, std::u32string_view) const;
template bool Font::DrawBox(int, int, int, int, int, std::string_view) const;
template bool Font::DrawBox(int, int, int, int, int, std::u16string_view) const;
template bool Font::DrawBox(int, int, int, int, int, std::u32string_view) const;
template long long Font::Width(std::string_view) const;
template long long Font::Width(std::u16string_view) const;
template long long Font::Width(std::u32string_view) const;

}  // namespace talvon
