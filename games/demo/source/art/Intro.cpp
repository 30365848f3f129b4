// The intro animation (FLC, 320 x 240, 256 colours): dawn over the hills of
// the village, the sun rising and the title fading in, then a still picture
// for the player to read until a key is pressed. The sky, the sun and the
// title's edges are palette entries whose colours change frame by frame, so
// most frames store little more than a palette.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "DemoArt.h"
#include "Text.h"
#include "support/FlicWriter.h"

namespace demo {
namespace {

using talvon::test::FlicChunk;
using talvon::test::FlicColor;
using talvon::test::FlicFrame;

constexpr int kWidth = 320, kHeight = 240;
constexpr int kHorizon = 176;
constexpr int kRisingFrames = 48, kStillFrames = 30;
constexpr uint16_t kColor256 = 4, kByteRun = 15;

// Palette entries.
constexpr int kSky = 0, kSkyShades = 64;
constexpr int kSun = 64, kFarHills = 80, kNearHills = 81, kRoofs = 82, kWindows = 83;
constexpr int kTitle = 96, kSubtitle = 112, kLevels = 8;

struct Rgb3 {
  float r, g, b;
};

Rgb3 Mix(Rgb3 a, Rgb3 b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

FlicColor Byte(Rgb3 c) {
  auto v = [](float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f)); };
  return {v(c.r), v(c.g), v(c.b)};
}

// The sky's colour at height 0 (top) to 1 (horizon), at dawn progress t.
Rgb3 Sky(float height, float t) {
  const Rgb3 night_top{10, 12, 40}, night_low{40, 30, 80}, dawn_top{60, 100, 180}, dawn_low{250, 170, 110};
  return Mix(Mix(night_top, night_low, height), Mix(dawn_top, dawn_low, height * height), t);
}

std::vector<FlicColor> Palette(float dawn, float title) {
  std::vector<FlicColor> colours(256, FlicColor{0, 0, 0});
  for (int i = 0; i < kSkyShades; ++i) colours[kSky + i] = Byte(Sky(i / float(kSkyShades - 1), dawn));
  colours[kSun] = Byte(Mix({250, 120, 60}, {255, 236, 170}, dawn));
  colours[kFarHills] = Byte(Mix({24, 26, 60}, {90, 110, 150}, dawn));
  colours[kNearHills] = Byte(Mix({12, 20, 30}, {40, 90, 60}, dawn));
  colours[kRoofs] = Byte(Mix({16, 12, 24}, {120, 50, 44}, dawn));
  colours[kWindows] = Byte(Mix({255, 210, 110}, {70, 60, 60}, dawn));
  // The title lies over the top of the sky; each coverage level is the gold
  // (or white) mixed into the sky there, by the title's visibility.
  const Rgb3 behind = Sky(0.15f, dawn);
  for (int level = 0; level < kLevels; ++level) {
    const float cover = title * level / float(kLevels - 1);
    colours[kTitle + level] = Byte(Mix(behind, {255, 222, 130}, cover));
    colours[kSubtitle + level] = Byte(Mix(behind, {240, 240, 250}, cover));
  }
  return colours;
}

float HillHeight(int x, float scale, float phase, float base) {
  return base - scale * (std::sin(x * 0.021f + phase) * 0.6f + std::sin(x * 0.047f + phase * 2) * 0.4f);
}

// The text's coverage, as levels of the palette entries from `first`.
void Stamp(std::vector<uint8_t>& picture, const art::TextLine& text, int top, int first) {
  const int left = (kWidth - text.mask.width) / 2;
  for (int y = 0; y < text.mask.height; ++y)
    for (int x = 0; x < text.mask.width; ++x) {
      const int level = static_cast<int>(std::lround(text.mask.At(x, y) * (kLevels - 1)));
      const int px = left + x, py = top + y;
      if (level > 0 && px >= 0 && py >= 0 && px < kWidth && py < kHeight) picture[py * kWidth + px] = first + level;
    }
}

std::vector<uint8_t> Picture(float sun_y, const art::TextLine& title, const art::TextLine& subtitle) {
  std::vector<uint8_t> picture(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int index = kSky + std::min(y * kSkyShades / kHorizon, kSkyShades - 1);
      const float dx = x - kWidth / 2.0f, dy = y - sun_y;
      if (dx * dx + dy * dy <= 18 * 18) index = kSun;
      if (y >= HillHeight(x, 14, 1.3f, 160)) index = kFarHills;
      if (y >= HillHeight(x, 8, 4.0f, 190)) index = kNearHills;
      picture[y * kWidth + x] = static_cast<uint8_t>(index);
    }
  // A row of cottages on the near hill, with lit windows.
  for (int house = 0; house < 5; ++house) {
    const int hx = 40 + house * 56, hy = static_cast<int>(HillHeight(hx, 8, 4.0f, 190)) - 10;
    for (int y = hy - 8; y < hy + 12; ++y)
      for (int x = hx - 10; x < hx + 10; ++x) {
        const bool roof = y < hy && std::abs(x - hx) <= (y - (hy - 8)) * 10 / 8;
        const bool wall = y >= hy;
        const bool window = wall && y >= hy + 3 && y < hy + 7 && std::abs(x - hx) >= 3 && std::abs(x - hx) < 6;
        if (roof || wall) picture[y * kWidth + x] = window ? kWindows : (roof ? kRoofs : kNearHills);
      }
  }
  Stamp(picture, title, 34, kTitle);
  Stamp(picture, subtitle, 84, kSubtitle);
  return picture;
}

}  // namespace

bool MakeIntro(const std::string& path, const std::string& title_font) {
  art::TextLine title, subtitle;
  if (!art::RenderText(title_font, 36, "Talvon Demo", title) ||
      !art::RenderText(title_font, 14, "The Crystal of the Cave", subtitle))
    return false;
  talvon::test::FlicFixture flic;
  flic.width = kWidth;
  flic.height = kHeight;
  flic.speed = 60;
  for (int frame = 0; frame < kRisingFrames; ++frame) {
    const float t = frame / float(kRisingFrames - 1);
    const float title_shown = std::clamp((frame - 24) / 20.0f, 0.0f, 1.0f);
    const std::vector<uint8_t> picture = Picture(210 - 70 * std::sin(t * 1.5707963f), title, subtitle);
    flic.frames.push_back({FlicChunk{kColor256, talvon::test::FlicPalette(Palette(t, title_shown))},
                           FlicChunk{kByteRun, talvon::test::FlicByteRun(picture, kWidth, kHeight)}});
  }
  for (int frame = 0; frame < kStillFrames; ++frame) flic.frames.push_back(FlicFrame{});
  const std::vector<uint8_t> bytes = talvon::test::EncodeFlic(flic);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace demo
