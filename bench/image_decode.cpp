// Decoding speed of the image readers on one 1024 x 1024 picture stored as
// PNG (RGB, RGBA, 8-bit palette), BMP (8-, 24- and 32-bit) and 3-plane PCX,
// each against libpng's own simplified decode (png_image to RGBA) of the same
// picture as an RGB PNG.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include <string>
#include "resources/ImageReaders.h"

#include "support/BmpWriter.h"
#include "support/PcxWriter.h"
#include "support/Table.h"
#include "support/Timing.h"

namespace talvon {
namespace {

// Encodes one generated picture in memory in seven forms, then times a decode of each against the
// libpng reference. Picture() makes the pixels once and the Encode functions turn them into file
// bytes; the two 8-bit forms share ColourIndex and IndexedColour, so indices and palettes agree.
// All encoding is done before the timing starts. main puts the reference first in the list of
// calls and the cases after it, and reads the times back by that order. A decode that fails aborts
// the run instead of yielding a time.
constexpr int kSize = 1024;

// A picture like a game's background: smooth gradients, flat shapes, some grain.
std::vector<RGBA> Picture() {
  std::vector<RGBA> p(kSize * kSize);
  // The fixed seed gives the same picture on every run, so times and file sizes can be compared
  // between runs.
  std::mt19937 random(3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int grain = static_cast<int>(random() % 9) - 4;
      const bool shape = ((x / 96 + y / 64) % 5) == 0;
      // Grain of -4 to 4 can push a gradient out of a byte: at x = 1023, 255 + 4 would wrap to 3
      // without the clamp.
      auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
      p[y * kSize + x] = shape
                             ? RGBA{200, 40, 40, 255}
                             : RGBA{clamp(x / 4 + grain), clamp(y / 4 + grain), clamp((x + y) / 8), clamp(255 - x / 8)};
    }
  }
  return p;
}

// The picture in 256 colours: 3 bits of red and green, 2 of blue.
uint8_t ColourIndex(const RGBA& c) {
  return static_cast<uint8_t>((c.red >> 5) << 5 | (c.green >> 5) << 2 | c.blue >> 6);
}

// Inverse of ColourIndex up to the dropped low bits: {200, 40, 40} packs to 6 << 5 | 1 << 2 | 0 =
// 196, which unpacks to {192, 32, 0}.
RGBA IndexedColour(int index) {
  return RGBA{static_cast<uint8_t>((index >> 5) << 5), static_cast<uint8_t>((index >> 2 & 7) << 5),
              static_cast<uint8_t>((index & 3) << 6), 255};
}

// The caller sets the format first, and colormap_entries if there is a palette; samples are
// tightly packed rows, which the row stride of 0 stands for.
std::vector<uint8_t> WritePng(png_image& image, const std::vector<uint8_t>& samples, const void* colormap) {
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size, which the second call needs as its capacity.
  png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, colormap);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0, colormap)) out.clear();
  out.resize(size);
  return out;
}

std::vector<uint8_t> EncodePng(const std::vector<RGBA>& pixels, bool alpha) {
  png_image image{};
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<uint8_t> samples;
  for (const RGBA& c : pixels) {
    samples.insert(samples.end(), {c.red, c.green, c.blue});
    if (alpha) samples.push_back(c.alpha);
  }
  return WritePng(image, samples, nullptr);
}

std::vector<uint8_t> EncodePalettePng(const std::vector<RGBA>& pixels) {
  png_image image{};
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  std::vector<uint8_t> colormap, samples;
  for (int i = 0; i < 256; ++i) {
    const RGBA c = IndexedColour(i);
    colormap.insert(colormap.end(), {c.red, c.green, c.blue});
  }
  for (const RGBA& c : pixels) samples.push_back(ColourIndex(c));
  return WritePng(image, samples, colormap.data());
}

std::vector<uint8_t> EncodeBmp(const std::vector<RGBA>& pixels, uint16_t bits) {
  std::vector<std::vector<uint8_t>> rows(kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const RGBA c = pixels[y * kSize + x];
      if (bits == 8) {
        rows[y].push_back(ColourIndex(c));
      } else {
        // BMP stores blue first, unlike the PNG samples.
        rows[y].insert(rows[y].end(), {c.blue, c.green, c.red});
        if (bits == 32) rows[y].push_back(c.alpha);
      }
    }
  test::BmpFixture bmp;
  bmp.width = bmp.height = kSize;
  bmp.bits = bits;
  if (bits == 8)
    for (int i = 0; i < 256; ++i) bmp.palette.push_back(IndexedColour(i));
  bmp.data = test::BmpRows(rows);
  return test::EncodeBmp(bmp);
}

std::vector<uint8_t> EncodePcx24(const std::vector<RGBA>& pixels) {
  test::PcxFixture pcx;
  // PCX limits are inclusive, so a width of 1024 ends at 1023.
  pcx.xmax = pcx.ymax = kSize - 1;
  pcx.planes = 3;
  pcx.bytes_per_line = kSize;
  for (int y = 0; y < kSize; ++y) {
    // One scan line holds its whole red plane, then green, then blue: 3 x 1024 bytes before
    // run-length encoding.
    std::vector<uint8_t> line;
    for (int plane = 0; plane < 3; ++plane)
      for (int x = 0; x < kSize; ++x) {
        const RGBA c = pixels[y * kSize + x];
        line.push_back(plane == 0 ? c.red : plane == 1 ? c.green : c.blue);
      }
    // Encoded line by line, so no run crosses into the next scan line.
    const std::vector<uint8_t> runs = test::PcxRuns(line);
    pcx.encoded.insert(pcx.encoded.end(), runs.begin(), runs.end());
  }
  return test::EncodePcx(pcx);
}

void LibpngDecode(const std::vector<uint8_t>& png, std::vector<uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) std::abort();
  // Set after the header is read, because that step fills in the file's own format; PNG_IMAGE_SIZE
  // then counts four bytes per pixel, 4,194,304 in all.
  image.format = PNG_FORMAT_RGBA;
  out.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) std::abort();
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const std::vector<RGBA> picture = Picture();
  const std::vector<uint8_t> png_rgb = EncodePng(picture, false);
  const std::vector<uint8_t> png_rgba = EncodePng(picture, true);
  const std::vector<uint8_t> png_palette = EncodePalettePng(picture);
  const std::vector<uint8_t> bmp8 = EncodeBmp(picture, 8);
  const std::vector<uint8_t> bmp24 = EncodeBmp(picture, 24);
  const std::vector<uint8_t> bmp32 = EncodeBmp(picture, 32);
  const std::vector<uint8_t> pcx = EncodePcx24(picture);
  struct Case {
    const char* name;
    // A reference, so the encoded vectors must outlive the cases.
    const std::vector<uint8_t>& file;
    bool (*read)(const uint8_t*, size_t, Image32&);
  };
  const Case cases[] = {
      {"ReadPng, RGB", png_rgb, ReadPng},
      {"ReadPng, RGBA", png_rgba, ReadPng},
      {"ReadPng, 8-bit palette", png_palette, ReadPng},
      {"ReadBmp, 8-bit", bmp8, ReadBmp},
      {"ReadBmp, 24-bit", bmp24, ReadBmp},
      {"ReadBmp, 32-bit", bmp32, ReadBmp},
      {"ReadPcx, 3 planes", pcx, ReadPcx},
  };
  std::vector<uint8_t> reference;
  Image32 image;
  std::vector<std::function<void()>> calls{[&] { LibpngDecode(png_rgb, reference); }};
  for (const Case& c : cases) {
    // The capture stays valid after the loop because c refers to an element of cases, not to a
    // copy.
    calls.push_back([&] {
      if (!c.read(c.file.data(), c.file.size(), image) || image.GetWidth() != kSize) std::abort();
    });
  }
  const std::vector<double> s = bench::SecondsPerCall(calls, bench::Rounds{0.02, 9});
  std::printf("1024 x 1024 picture; time per decode, and its ratio to libpng's png_image on the RGB PNG\n");
  std::printf("  %-28s %7.2f ms  (%zu bytes)\n", "libpng png_image, RGB", s[0] * 1e3, png_rgb.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Time 0 is the reference, so case i is at i + 1; a ratio above 1 means slower than libpng.
    std::printf("  %-28s %7.2f ms  ratio %.2f  (%zu bytes)\n", cases[i].name, s[i + 1] * 1e3, s[i + 1] / s[0],
                cases[i].file.size());
  }
  bench::TableRow(std::string("1024 x 1024 decode: ") + cases[0].name, bench::Figure(s[1] * 1e3, "ms"),
                  "libpng png_image " + bench::Figure(s[0] * 1e3, "ms"), s[1] / s[0]);
  return 0;
}
