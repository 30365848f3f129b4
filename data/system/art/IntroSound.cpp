// The intro sound: a rising arpeggio of bell-like notes over a soft low
// chord, about two and a half seconds of 22050 Hz mono.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Art.h"
#include "Files.h"

namespace art {
namespace {

constexpr int kRate = 22050;
constexpr float kSeconds = 2.6f;
constexpr float kPi = 3.14159265f;

// A struck note: a few partials that fade at their own speeds.
void AddBell(std::vector<float>& out, float start, float frequency, float loudness) {
  const float partials[][3] = {{1, 1.0f, 1.6f}, {2.0f, 0.42f, 3.2f}, {3.01f, 0.2f, 5.5f}, {4.17f, 0.08f, 8}};
  const size_t first = static_cast<size_t>(start * kRate);
  for (size_t i = first; i < out.size(); ++i) {
    const float t = static_cast<float>(i - first) / kRate;
    const float attack = std::min(t / 0.004f, 1.0f);
    float sample = 0;
    for (const auto& p : partials) sample += p[1] * std::exp(-t * p[2]) * std::sin(2 * kPi * frequency * p[0] * t);
    out[i] += loudness * attack * sample;
  }
}

// A chord that swells in and dies away under the bells.
void AddPad(std::vector<float>& out, const std::vector<float>& frequencies, float loudness) {
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float swell = std::sin(kPi * std::min(t / kSeconds, 1.0f));
    float sample = 0;
    for (float f : frequencies) sample += std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * 2 * f * t + 0.5f);
    out[i] += loudness * swell * swell * sample / frequencies.size();
  }
}

}  // namespace

bool MakeIntroSound(const std::string& path) {
  std::vector<float> samples(static_cast<size_t>(kSeconds * kRate), 0.0f);
  // C major: C5 E5 G5 C6, then E6 to close.
  const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f, 1318.5f};
  for (int i = 0; i < 5; ++i) AddBell(samples, 0.02f + 0.13f * i, notes[i], i == 4 ? 0.7f : 1.0f);
  AddPad(samples, {130.81f, 196.0f, 261.63f}, 0.5f);
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  const float gain = 0.7f / peak;  // about 3 dB below full scale
  const size_t fade = kRate / 4;   // the last quarter second fades out
  for (size_t i = 0; i < samples.size(); ++i) {
    const size_t left = samples.size() - i;
    samples[i] *= gain * (left < fade ? static_cast<float>(left) / fade : 1.0f);
  }
  return WriteWav(path, samples, kRate);
}

}  // namespace art
