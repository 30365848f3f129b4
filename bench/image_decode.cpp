// Decoding speed of the image readers on one 1024 x 1024 picture stored as
// PNG (RGB and RGBA), 24-bit BMP and 3-plane PCX, each against libpng's own
// simplified decode (png_image to RGBA) of the same picture as PNG.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "resources/ImageReaders.h"
#include "support/BmpWriter.h"
#include "support/PcxWriter.h"
#include "support/Timing.h"

namespace talvon {
namespace {

constexpr int kSize = 1024;

// A picture like a game's background: smooth gradients, flat shapes, some grain.
std::vector<RGBA> Picture() {
  std::vector<RGBA> p(kSize * kSize);
  std::mt19937 random(3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int grain = static_cast<int>(random() % 9) - 4;
      const bool shape = ((x / 96 + y / 64) % 5) == 0;
      auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
      p[y * kSize + x] = shape ? RGBA{200, 40, 40, 255}
                               : RGBA{clamp(x / 4 + grain), clamp(y / 4 + grain), clamp((x + y) / 8), clamp(255 - x / 8)};
    }
  }
  return p;
}

std::vector<uint8_t> EncodePng(const std::vector<RGBA>& pixels, bool alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<uint8_t> samples;
  for (const RGBA& c : pixels) {
    samples.insert(samples.end(), {c.red, c.green, c.blue});
    if (alpha) samples.push_back(c.alpha);
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0, nullptr)) out.clear();
  out.resize(size);
  return out;
}

std::vector<uint8_t> EncodeBmp24(const std::vector<RGBA>& pixels) {
  std::vector<std::vector<uint8_t>> rows(kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const RGBA c = pixels[y * kSize + x];
      rows[y].insert(rows[y].end(), {c.blue, c.green, c.red});
    }
  test::BmpFixture bmp;
  bmp.width = bmp.height = kSize;
  bmp.data = test::BmpRows(rows);
  return test::EncodeBmp(bmp);
}

std::vector<uint8_t> EncodePcx24(const std::vector<RGBA>& pixels) {
  test::PcxFixture pcx;
  pcx.xmax = pcx.ymax = kSize - 1;
  pcx.planes = 3;
  pcx.bytes_per_line = kSize;
  for (int y = 0; y < kSize; ++y) {
    std::vector<uint8_t> line;
    for (int plane = 0; plane < 3; ++plane)
      for (int x = 0; x < kSize; ++x) {
        const RGBA c = pixels[y * kSize + x];
        line.push_back(plane == 0 ? c.red : plane == 1 ? c.green : c.blue);
      }
    const std::vector<uint8_t> runs = test::PcxRuns(line);
    pcx.encoded.insert(pcx.encoded.end(), runs.begin(), runs.end());
  }
  return test::EncodePcx(pcx);
}

void LibpngDecode(const std::vector<uint8_t>& png, std::vector<uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) std::abort();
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
  const std::vector<uint8_t> bmp = EncodeBmp24(picture);
  const std::vector<uint8_t> pcx = EncodePcx24(picture);
  std::vector<uint8_t> reference_rgb, reference_rgba;
  Image32 image;
  auto check = [&](bool ok) {
    if (!ok || image.GetWidth() != kSize) std::abort();
  };
  const std::vector<double> s = bench::SecondsPerCall(
      {
      [&] { LibpngDecode(png_rgb, reference_rgb); },
      [&] { LibpngDecode(png_rgba, reference_rgba); },
      [&] { check(ReadPng(png_rgb.data(), png_rgb.size(), image)); },
      [&] { check(ReadPng(png_rgba.data(), png_rgba.size(), image)); },
      [&] { check(ReadBmp(bmp.data(), bmp.size(), image)); },
      [&] { check(ReadPcx(pcx.data(), pcx.size(), image)); },
      },
      bench::Rounds{0.02, 9});
  std::printf("1024 x 1024 picture; PNG RGB %zu bytes, PNG RGBA %zu, BMP %zu, PCX %zu\n", png_rgb.size(),
              png_rgba.size(), bmp.size(), pcx.size());
  std::printf("  libpng png_image, RGB PNG   %7.2f ms\n", s[0] * 1e3);
  std::printf("  libpng png_image, RGBA PNG  %7.2f ms\n", s[1] * 1e3);
  std::printf("  ReadPng, RGB PNG            %7.2f ms  ratio %.2f\n", s[2] * 1e3, s[2] / s[0]);
  std::printf("  ReadPng, RGBA PNG           %7.2f ms  ratio %.2f\n", s[3] * 1e3, s[3] / s[1]);
  std::printf("  ReadBmp, 24-bit             %7.2f ms  ratio %.2f (to libpng, RGB PNG)\n", s[4] * 1e3, s[4] / s[0]);
  std::printf("  ReadPcx, 3 planes           %7.2f ms  ratio %.2f (to libpng, RGB PNG)\n", s[5] * 1e3, s[5] / s[0]);
  return 0;
}
