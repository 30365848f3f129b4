#include "Compositor.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvon {
namespace {

// Opaque or transparent runs shorter than this are blended with their
// neighbours: one more span costs more than blending a few pixels.
constexpr int kMinSpan = 2;

bool ValidSize(long long width, long long height) {
  return width >= 0 && height >= 0 && width <= kMaxDimension && height <= kMaxDimension && width * height <= kMaxPixels;
}

// The blend works on two pixels at a time, one colour channel per 16-bit lane
// (red, green, blue, alpha, red, green, blue, alpha): generic vector types that
// the compiler maps to the target's vector unit (SSE2, NEON ...). Every step of
// src * a + dst * (255 - a) and of the rounding division fits in 16 bits.
using Lanes = uint16_t __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(8)));

// 255 in the alpha lanes: blended with weight 255 they come out as 255.
constexpr Lanes kAlphaLanes = {0, 0, 0, 255, 0, 0, 0, 255};

// t / 255 rounded down in every lane, without a division: with SSE2 as
// t * 0x8081 >> 23 (exact for every 16-bit t), else as (u + (u >> 8)) >> 8
// for u = t + 1 (exact for the t a blend makes, at most 255 * 255 + 127).
inline Lanes DivideBy255(Lanes t) {
#if defined(__SSE2__)
  const __m128i product = _mm_mulhi_epu16(reinterpret_cast<__m128i>(t), _mm_set1_epi16(static_cast<short>(0x8081)));
  return reinterpret_cast<Lanes>(_mm_srli_epi16(product, 7));
#else
  t += 1;
  return (t + (t >> 8)) >> 8;
#endif
}

// round((src * a + dst * (255 - a)) / 255) in every lane: with 255 as the
// divisor no value falls half-way, so adding 127 and rounding down does it.
inline Lanes Mix(Lanes src, Lanes dst, Lanes a) { return DivideBy255(src * a + dst * (255 - a) + 127); }

inline Lanes AlphaOfEachPixel(Lanes v) {
#if defined(__clang__)
  return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
#else
  return __builtin_shuffle(v, Lanes{3, 3, 3, 3, 7, 7, 7, 7});
#endif
}

// Pixels to lanes and back. GCC widens and narrows the generic vectors with
// a detour through shuffles; SSE2 does either in one instruction (every lane
// stored is at most 255, so the saturating pack is exact).
template <int kPixels>
inline Lanes Load(const RGBA* p) {
#if defined(__SSE2__)
  __m128i b;
  if constexpr (kPixels == 2) {
    b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else {
    int32_t word;
    std::memcpy(&word, p, sizeof word);
    b = _mm_cvtsi32_si128(word);
  }
  return reinterpret_cast<Lanes>(_mm_unpacklo_epi8(b, _mm_setzero_si128()));
#else
  Bytes b{};
  std::memcpy(&b, p, kPixels * sizeof(RGBA));
  return __builtin_convertvector(b, Lanes);
#endif
}

template <int kPixels>
inline void Store(RGBA* p, Lanes v) {
#if defined(__SSE2__)
  const __m128i w = reinterpret_cast<__m128i>(v);
  const __m128i b = _mm_packus_epi16(w, w);
  if constexpr (kPixels == 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), b);
  } else {
    const int32_t word = _mm_cvtsi128_si32(b);
    std::memcpy(p, &word, sizeof word);
  }
#else
  const Bytes b = __builtin_convertvector(v, Bytes);
  std::memcpy(p, &b, kPixels * sizeof(RGBA));
#endif
}

// One or two pixels of src over dst, with src's alpha.
template <int kPixels>
inline void BlendPixels(RGBA* dst, const RGBA* src) {
  const Lanes s = Load<kPixels>(src);
  const Lanes a = AlphaOfEachPixel(s) | kAlphaLanes;
  Store<kPixels>(dst, Mix(s | kAlphaLanes, Load<kPixels>(dst), a));
}

// A group over its frame pixels, as lanes: the blend with the source's
// products made beforehand.
inline Lanes BlendGroupLanes(Lanes dst, const BlendGroup& group) {
  Lanes lanes, weights;
  std::memcpy(&lanes, group.lanes, sizeof lanes);
  std::memcpy(&weights, group.weights, sizeof weights);
  return DivideBy255(lanes + dst * weights);
}

inline void BlendGroupOver(RGBA* dst, const BlendGroup& group) {
  Store<kGroupPixels>(dst, BlendGroupLanes(Load<kGroupPixels>(dst), group));
}

// Two groups side by side; with SSE2 in one load and one store.
inline void BlendGroupPairOver(RGBA* dst, const BlendGroup* group) {
#if defined(__SSE2__)
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i zero = _mm_setzero_si128();
  const Lanes lo = BlendGroupLanes(reinterpret_cast<Lanes>(_mm_unpacklo_epi8(d, zero)), group[0]);
  const Lanes hi = BlendGroupLanes(reinterpret_cast<Lanes>(_mm_unpackhi_epi8(d, zero)), group[1]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                   _mm_packus_epi16(reinterpret_cast<__m128i>(lo), reinterpret_cast<__m128i>(hi)));
#else
  BlendGroupOver(dst, group[0]);
  BlendGroupOver(dst + kGroupPixels, group[1]);
#endif
}

inline __attribute__((always_inline)) void BlendRow(RGBA* dst, const RGBA* src, int count) {
  int i = 0;
  for (; i + 2 <= count; i += 2) BlendPixels<2>(dst + i, src + i);
  if (i < count) BlendPixels<1>(dst + i, src + i);
}

void MaskRow(RGBA* dst, int count, RGBA color) {
  const Lanes c = {color.red, color.green, color.blue, 255, color.red, color.green, color.blue, 255};
  const Lanes a =
      Lanes{color.alpha, color.alpha, color.alpha, 0, color.alpha, color.alpha, color.alpha, 0} | kAlphaLanes;
  int i = 0;
  for (; i + 2 <= count; i += 2) Store<2>(dst + i, Mix(c, Load<2>(dst + i), a));
  if (i < count) Store<1>(dst + i, Mix(c, Load<1>(dst + i), a));
}

// Rows of tiles and sprites are short: copied inline in 16-byte pieces, where
// a call to memcpy would cost more than the copy.
inline void CopyRow(RGBA* dst, const RGBA* src, int count) {
  if (count > 64) {
    std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(RGBA));
    return;
  }
  int i = 0;
  for (; i + 4 <= count; i += 4) std::memcpy(dst + i, src + i, 4 * sizeof(RGBA));
  for (; i < count; ++i) dst[i] = src[i];
}

// Copies a rectangle of rows; the usual tile widths get fixed-size moves.
template <int kPixels>
void CopyRowsOf(RGBA* dst, size_t dst_stride, const RGBA* src, size_t src_stride, int rows) {
  for (int y = 0; y < rows; ++y, dst += dst_stride, src += src_stride) std::memcpy(dst, src, kPixels * sizeof(RGBA));
}

void CopyRows(RGBA* dst, size_t dst_stride, const RGBA* src, size_t src_stride, int width, int rows) {
  switch (width) {
    case 16:
      return CopyRowsOf<16>(dst, dst_stride, src, src_stride, rows);
    case 32:
      return CopyRowsOf<32>(dst, dst_stride, src, src_stride, rows);
    default:
      for (int y = 0; y < rows; ++y, dst += dst_stride, src += src_stride) CopyRow(dst, src, width);
  }
}

// Copies pixels forcing alpha to 255: whole pixels as 32-bit words with the
// alpha byte's bits set, which the compiler vectorises (setting one byte of
// each pixel it did not).
void CopyRowOpaque(RGBA* __restrict dst, const RGBA* __restrict src, int count) {
  const RGBA opaque{0, 0, 0, 255};
  uint32_t alpha_bits = 0;
  std::memcpy(&alpha_bits, &opaque, sizeof alpha_bits);
  for (int i = 0; i < count; ++i) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, src + i, sizeof pixel);
    pixel |= alpha_bits;
    std::memcpy(dst + i, &pixel, sizeof pixel);
  }
}

enum class PixelKind { kTransparent, kOpaque, kBlend };

PixelKind KindOf(RGBA p) {
  if (p.alpha == 0) return PixelKind::kTransparent;
  return p.alpha == 255 ? PixelKind::kOpaque : PixelKind::kBlend;
}

// Appends the spans of one row: runs of one kind, short runs blended, blended
// neighbours merged, transparent runs left out.
void ClassifyRow(const RGBA* row, int width, std::vector<ImageSpan>& spans, size_t row_first) {
  int i = 0;
  while (i < width) {
    const PixelKind run_kind = KindOf(row[i]);
    int end = i + 1;
    while (end < width && KindOf(row[end]) == run_kind) ++end;
    PixelKind kind = run_kind;
    if (kind != PixelKind::kBlend && end - i < kMinSpan) kind = PixelKind::kBlend;
    if (kind != PixelKind::kTransparent) {
      const bool opaque = kind == PixelKind::kOpaque;
      ImageSpan* last = spans.size() > row_first ? &spans.back() : nullptr;
      if (last && !opaque && !last->opaque && last->start + last->length == i) {
        last->length += end - i;
      } else {
        spans.push_back(ImageSpan{i, end - i, opaque});
      }
    }
    i = end;
  }
}

void SetGroupPixel(BlendGroup& group, int i, RGBA p) {
  const uint16_t a = p.alpha;
  const uint16_t keep = 255 - a;
  const uint16_t lanes[4] = {uint16_t(p.red * a + 127), uint16_t(p.green * a + 127), uint16_t(p.blue * a + 127),
                             255 * 255 + 127};
  const uint16_t weights[4] = {keep, keep, keep, 0};
  std::memcpy(group.lanes + 4 * i, lanes, sizeof lanes);
  std::memcpy(group.weights + 4 * i, weights, sizeof weights);
}

bool Shows(RGBA p) { return p.alpha != 0; }

// The groups of a small image of width x height pixels.
ImageGroups GroupsOf(const RGBA* pixels, int width, int height) {
  const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  int left = width, right = 0, top = height, bottom = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!Shows(pixel(x, y))) continue;
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
  }
  ImageGroups out;
  if (left >= right) return out;
  out.left = left;
  out.top = top;
  out.rows = bottom - top;
  out.columns = (right - left + kGroupPixels - 1) / kGroupPixels;
  out.groups.resize(static_cast<size_t>(out.columns) * out.rows);
  BlendGroup* group = out.groups.data();
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < left + out.columns * kGroupPixels; x += kGroupPixels, ++group) {
      for (int i = 0; i < kGroupPixels; ++i)
        SetGroupPixel(*group, i, x + i < right ? pixel(x + i, y) : RGBA{0, 0, 0, 0});
    }
  }
  return out;
}

// The rows of a box of groups, kColumns of them a row.
template <int kColumns>
void BlendGroupRows(RGBA* dst, size_t stride, const BlendGroup* group, int rows) {
  for (int y = 0; y < rows; ++y, dst += stride) {
    int i = 0;
    for (; i + 2 <= kColumns; i += 2, group += 2) BlendGroupPairOver(dst + i * kGroupPixels, group);
    if (i < kColumns) BlendGroupOver(dst + i * kGroupPixels, *group++);
  }
}

// By the number of columns, 1 to kGroupedMaxWidth / kGroupPixels.
using BlendGroupRowsFn = void (*)(RGBA*, size_t, const BlendGroup*, int);
constexpr BlendGroupRowsFn kBlendGroupRows[] = {BlendGroupRows<1>, BlendGroupRows<2>, BlendGroupRows<3>,
                                                BlendGroupRows<4>, BlendGroupRows<5>, BlendGroupRows<6>,
                                                BlendGroupRows<7>, BlendGroupRows<8>};
static_assert(std::size(kBlendGroupRows) * kGroupPixels == kGroupedMaxWidth);

}  // namespace

bool ClassifyDriverImage(DriverImage& image) {
  const RGBA* p = image.pixels.get();
  const size_t count = static_cast<size_t>(image.width) * image.height;
  const bool opaque = std::all_of(p, p + count, [](RGBA c) { return c.alpha == 255; });
  try {
    std::vector<ImageSpan> spans;
    std::vector<uint32_t> row_start;
    if (!opaque) {
      row_start.reserve(static_cast<size_t>(image.height) + 1);
      for (int y = 0; y < image.height; ++y) {
        row_start.push_back(static_cast<uint32_t>(spans.size()));
        ClassifyRow(p + static_cast<size_t>(y) * image.width, image.width, spans, spans.size());
      }
      row_start.push_back(static_cast<uint32_t>(spans.size()));
    }
    std::unique_ptr<ImageGroups> grouped;
    if (!opaque && image.width <= kGroupedMaxWidth && count <= kGroupedMaxPixels) {
      grouped = std::make_unique<ImageGroups>(GroupsOf(p, image.width, image.height));
    }
    image.spans = std::move(spans);
    image.row_start = std::move(row_start);
    image.grouped = std::move(grouped);
    image.opaque = opaque;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// An image of the given size, pixels uninitialised, not classified.
static DriverImage* AllocateImage(int width, int height) {
  if (!ValidSize(width, height)) return nullptr;
  std::unique_ptr<DriverImage> image(new (std::nothrow) DriverImage);
  if (!image) return nullptr;
  const size_t count = static_cast<size_t>(width) * height;
  if (count > 0) {
    image->pixels.reset(new (std::nothrow) RGBA[count]);
    if (!image->pixels) return nullptr;
  }
  image->width = width;
  image->height = height;
  return image.release();
}

static DriverImage* Classified(DriverImage* image) {
  if (image && !ClassifyDriverImage(*image)) {
    DestroyDriverImage(image);
    return nullptr;
  }
  return image;
}

DriverImage* CreateDriverImage(int width, int height, const RGBA* pixels) {
  if (!pixels && static_cast<long long>(width) * height != 0) return nullptr;
  DriverImage* image = AllocateImage(width, height);
  if (image && image->pixels) {
    std::memcpy(image->pixels.get(), pixels, static_cast<size_t>(width) * height * sizeof(RGBA));
  }
  return Classified(image);
}

void DestroyDriverImage(DriverImage* image) { delete image; }

void StoreRect(const PixelRect& rect, int* x, int* y, int* width, int* height) {
  if (x) *x = rect.x;
  if (y) *y = rect.y;
  if (width) *width = rect.width;
  if (height) *height = rect.height;
}

bool Compositor::Open(int width, int height) {
  Close();
  if (width <= 0 || height <= 0 || !ValidSize(width, height)) return false;
  const size_t count = static_cast<size_t>(width) * height + kGroupPixels - 1;
  frame_.reset(new (std::nothrow) RGBA[count]);
  if (!frame_) return false;
  std::fill(frame_.get(), frame_.get() + count, kOpaqueBlack);
  width_ = width;
  height_ = height;
  clip_ = PixelRect{0, 0, width, height};
  return true;
}

void Compositor::Close() {
  frame_.reset();
  width_ = height_ = 0;
  clip_ = PixelRect{};
}

void Compositor::SetClip(int x, int y, int width, int height) {
  const long long x0 = std::max<long long>(x, 0);
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + std::max(width, 0), width_);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + std::max(height, 0), height_);
  if (x0 >= x1 || y0 >= y1) {
    // Empty: keep it inside the frame so that reading it back is harmless.
    clip_ = PixelRect{static_cast<int>(std::min<long long>(x0, width_)),
                      static_cast<int>(std::min<long long>(y0, height_)), 0, 0};
    return;
  }
  clip_ = PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

bool Compositor::ClipToDrawable(int x, int y, long long width, long long height, PixelRect& out) const {
  const long long x0 = std::max<long long>(x, clip_.x);
  const long long y0 = std::max<long long>(y, clip_.y);
  const long long x1 = std::min<long long>(x + width, static_cast<long long>(clip_.x) + clip_.width);
  const long long y1 = std::min<long long>(y + height, static_cast<long long>(clip_.y) + clip_.height);
  if (x0 >= x1 || y0 >= y1) return false;
  out = PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  return true;
}

void Compositor::ApplyColorMask(RGBA color) {
  PixelRect r;
  if (color.alpha == 0 || !ClipToDrawable(clip_.x, clip_.y, clip_.width, clip_.height, r)) return;
  if (color.alpha == 255) {
    // A solid fill (every map frame starts with one): one row filled, the
    // others copied from it, since filling 4-byte pixels compiles to a store
    // per byte.
    RGBA* first = Row(r.y) + r.x;
    std::fill(first, first + r.width, RGBA{color.red, color.green, color.blue, 255});
    for (int y = r.y + 1; y < r.y + r.height; ++y) std::memcpy(Row(y) + r.x, first, r.width * sizeof(RGBA));
    return;
  }
  for (int y = r.y; y < r.y + r.height; ++y) MaskRow(Row(y) + r.x, r.width, color);
}

void Compositor::Blit(const DriverImage& image, int x, int y) {
  PixelRect r;
  if (!frame_ || !ClipToDrawable(x, y, image.width, image.height, r)) return;
  if (image.opaque) {
    const RGBA* src = image.pixels.get() + static_cast<size_t>(r.y - y) * image.width + (r.x - x);
    CopyRows(Row(r.y) + r.x, width_, src, image.width, r.width, r.height);
    return;
  }
  // Groups reach past the image's right side, so only an image whose rows
  // are whole inside the clip is drawn from them.
  if (image.grouped && r.width == image.width) return BlitGroups(*image.grouped, x, y, r);
  BlitSpans(image, x, y, r);
}

// Kept out of Blit, whose other paths (every glyph) would otherwise pay for
// this one's registers on entry.
__attribute__((noinline)) void Compositor::BlitSpans(const DriverImage& image, int x, int y, const PixelRect& r) {
  const int sx0 = r.x - x;
  const int sx1 = sx0 + r.width;
  for (int dy = r.y; dy < r.y + r.height; ++dy) {
    const int sy = dy - y;
    const RGBA* src = image.pixels.get() + static_cast<size_t>(sy) * image.width;
    RGBA* dst = Row(dy) + r.x;  // image column sx0
    const ImageSpan* span = image.spans.data() + image.row_start[sy];
    const ImageSpan* end = image.spans.data() + image.row_start[sy + 1];
    for (; span != end && span->start < sx1; ++span) {
      const int a = std::max<int>(span->start, sx0);
      const int b = std::min<int>(span->start + span->length, sx1);
      if (a >= b) continue;
      if (span->opaque) {
        CopyRow(dst + (a - sx0), src + a, b - a);
      } else {
        BlendRow(dst + (a - sx0), src + a, b - a);
      }
    }
  }
}

void Compositor::BlitGroups(const ImageGroups& image, int x, int y, const PixelRect& r) {
  const long long top = static_cast<long long>(y) + image.top;
  const long long first = std::max<long long>(r.y, top);
  const long long last = std::min<long long>(r.y + r.height, top + image.rows);
  if (first >= last) return;
  const BlendGroup* groups = image.groups.data() + (first - top) * image.columns;
  RGBA* dst = Row(static_cast<int>(first)) + x + image.left;
  kBlendGroupRows[image.columns - 1](dst, static_cast<size_t>(width_), groups, static_cast<int>(last - first));
}

void Compositor::DirectBlit(int x, int y, int width, int height, const RGBA* pixels, int mode) {
  PixelRect r;
  if (!frame_ || !pixels || width <= 0 || height <= 0 || !ClipToDrawable(x, y, width, height, r)) return;
  const int sx0 = r.x - x;
  for (int dy = r.y; dy < r.y + r.height; ++dy) {
    const RGBA* src = pixels + static_cast<size_t>(dy - y) * width + sx0;
    RGBA* dst = Row(dy) + r.x;
    if (mode == kBlitOpaque) {
      CopyRowOpaque(dst, src, r.width);
    } else {
      BlendRow(dst, src, r.width);
    }
  }
}

void Compositor::CopyFrameRect(int x, int y, int width, int height, RGBA* out) const {
  std::fill(out, out + static_cast<size_t>(width) * height, RGBA{0, 0, 0, 0});
  const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + width, width_);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + height, height_);
  for (long long fy = y0; fy < y1 && x0 < x1; ++fy) {
    RGBA* dst = out + static_cast<size_t>(fy - y) * width + (x0 - x);
    std::memcpy(dst, Row(static_cast<int>(fy)) + x0, static_cast<size_t>(x1 - x0) * sizeof(RGBA));
  }
}

DriverImage* Compositor::Grab(int x, int y, int width, int height) const {
  DriverImage* image = AllocateImage(width, height);
  if (image && image->pixels) CopyFrameRect(x, y, width, height, image->pixels.get());
  return Classified(image);
}

bool Compositor::DirectGrab(int x, int y, int width, int height, RGBA* pixels) const {
  if (!pixels || width <= 0 || height <= 0 || !ValidSize(width, height)) return false;
  CopyFrameRect(x, y, width, height, pixels);
  return true;
}

}  // namespace talvon
