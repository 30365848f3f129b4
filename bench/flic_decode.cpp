// Decoding speed of FlicAnimation::ReadFrame (the frame decoded and turned
// into RGBA pixels) on 320 x 200 animations, against memcpy of one 320 x 200
// RGBA frame:
//   - 2422.flc: word deltas (the newer format's usual frames);
//   - aseprite-sprite-320x200-20f.flc: byte deltas;
//   - a.fli: the older format, byte deltas and many unchanged frames;
//   - a made file whose every frame is a whole new byte-run picture of noise,
//     the most a frame can cost.
// Prints frames per second and the ratio to memcpy for each, over whole rounds
// of each animation's frames (after the first round: frames 2 to N and the ring
// frame).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "resources/FlicAnimation.h"
#include "support/FlicWriter.h"
#include "support/Table.h"
#include "support/Timing.h"

namespace talvon {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kNoiseFrames = 30;

// Runs of 1 to 8 equal pixels of random colours: a busy picture that still compresses.
std::vector<uint8_t> NoisePicture(std::mt19937& random) {
  std::vector<uint8_t> picture;
  while (picture.size() < static_cast<size_t>(kWidth) * kHeight)
    picture.insert(picture.end(), 1 + random() % 8, static_cast<uint8_t>(random()));
  picture.resize(static_cast<size_t>(kWidth) * kHeight);
  return picture;
}

std::vector<uint8_t> NoiseAnimation() {
  std::mt19937 random(5);
  test::FlicFixture f;
  f.width = kWidth;
  f.height = kHeight;
  f.frame_count = kNoiseFrames;
  std::vector<test::FlicColor> colours(256);
  for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  for (int k = 0; k <= kNoiseFrames; ++k)
    f.frames.push_back({{15, test::FlicByteRun(NoisePicture(random), kWidth, kHeight)}});
  f.frames[0].insert(f.frames[0].begin(), test::FlicChunk{4, test::FlicPalette(colours)});
  return test::EncodeFlic(f);
}

std::vector<uint8_t> ReadData(const std::string& name) {
  const std::string path = std::string(TALVON_TEST_DATA) + "/flic/" + name;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::vector<uint8_t> bytes;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(file);
  return bytes;
}

struct Subject {
  const char* name;
  std::vector<uint8_t> file;
};

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  const Subject subjects[] = {
      {"2422.flc, word deltas", ReadData("pillow/2422.flc")},
      {"aseprite sprite, byte deltas", ReadData("aseprite-generated/aseprite-sprite-320x200-20f.flc")},
      {"a.fli, older format", ReadData("pillow/a.fli")},
      {"noise, a byte run every frame", NoiseAnimation()},
  };
  std::vector<RGBA> pixels(kWidth * kHeight), copy(kWidth * kHeight);
  std::vector<FlicAnimation> animations;
  std::vector<std::function<void()>> fns = {[&] { std::memcpy(copy.data(), pixels.data(), pixels.size() * 4); }};
  for (const Subject& s : subjects) {
    animations.emplace_back(s.file);
    if (!animations.back().IsOpen() || animations.back().GetWidth() != kWidth) {
      std::fprintf(stderr, "%s does not open as a 320 x 200 animation\n", s.name);
      return 1;
    }
  }
  for (FlicAnimation& a : animations) {
    fns.push_back([&a, &pixels] {
      for (int k = 0; k < a.GetFrameCount(); ++k) {
        if (!a.ReadFrame(pixels.data())) std::abort();
      }
    });
  }
  const std::vector<double> s = bench::SecondsPerCall(fns, bench::Rounds{0.05, 9});
  std::printf("320 x 200 frames, decoded to RGBA; memcpy of one RGBA frame %.1f us\n", s[0] * 1e6);
  for (size_t i = 0; i < animations.size(); ++i) {
    const double per_frame = s[i + 1] / animations[i].GetFrameCount();
    std::printf("  %-32s %3d frames  %9.0f frames/s  ratio %.2f\n", subjects[i].name, animations[i].GetFrameCount(),
                1 / per_frame, per_frame / s[0]);
  }
  const double first = s[1] / animations[0].GetFrameCount();
  bench::TableRow(std::string("FLIC frame, 320 x 200: ") + subjects[0].name, bench::Figure(first * 1e6, "us"),
                  "memcpy of the frame " + bench::Figure(s[0] * 1e6, "us"), first / s[0]);
  return 0;
}
