// The demo's sound effects, synthesised as 22050 Hz mono WAV: a chest that
// creaks open onto a chime, the whoosh of a passage, the tick of a menu and
// the chord of a saved game.
#include <algorithm>
#include <cmath>
#include <vector>

#include "DemoArt.h"
#include "Files.h"
#include "Pixels.h"

namespace demo {
namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

void AddTone(std::vector<float>& out, float start, float length, float frequency, float loudness, float decay) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float attack = std::min(t / 0.005f, 1.0f);
    out[first + i] += loudness * attack * std::exp(-t * decay) *
                      (std::sin(2 * kPi * frequency * t) + 0.3f * std::sin(4 * kPi * frequency * t));
  }
}

// Noise through a one-pole low-pass whose cut-off and loudness follow the
// envelope given by `shape` (time 0..1 to 0..1).
template <typename Shape>
void AddNoise(std::vector<float>& out, float loudness, float smoothing, Shape shape) {
  float low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / out.size();
    const float white = Noise(static_cast<int>(i), 0, 7) * 2 - 1;
    const float a = smoothing * (0.2f + 0.8f * shape(t));
    low += a * (white - low);
    out[i] += loudness * shape(t) * low;
  }
}

std::vector<float> Chest() {
  std::vector<float> out = Silence(0.9f);
  // The creak: a rough, falling buzz.
  for (size_t i = 0; i < static_cast<size_t>(0.3f * kRate); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float pitch = 180 - 200 * t;
    const float saw = std::fmod(pitch * t, 1.0f) * 2 - 1;
    out[i] += 0.3f * saw * std::sin(kPi * t / 0.3f);
  }
  const float chime[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
  for (int i = 0; i < 4; ++i) AddTone(out, 0.3f + 0.08f * i, 0.6f, chime[i], 0.35f, 5);
  return out;
}

std::vector<float> Warp() {
  std::vector<float> out = Silence(0.8f);
  AddNoise(out, 1.2f, 0.5f, [](float t) { return std::sin(kPi * t) * (1 - t * 0.5f); });
  return out;
}

std::vector<float> MenuTick() {
  std::vector<float> out = Silence(0.08f);
  AddTone(out, 0, 0.08f, 880, 0.5f, 40);
  return out;
}

std::vector<float> Saved() {
  std::vector<float> out = Silence(0.7f);
  AddTone(out, 0, 0.7f, 523.25f, 0.3f, 4);
  AddTone(out, 0.06f, 0.64f, 659.26f, 0.3f, 4);
  AddTone(out, 0.12f, 0.58f, 783.99f, 0.3f, 4);
  return out;
}

}  // namespace

bool MakeSound(const std::string& path, const std::string& which) {
  std::vector<float> samples;
  if (which == "chest")
    samples = Chest();
  else if (which == "warp")
    samples = Warp();
  else if (which == "menu")
    samples = MenuTick();
  else if (which == "save")
    samples = Saved();
  else
    return false;
  return art::WriteWav(path, samples, kRate);
}

}  // namespace demo
