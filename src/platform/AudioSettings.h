// What engine.ini's audio settings choose, the same whatever plays the sound
// (SDL_mixer natively, Web Audio in the browser).
#pragma once

#include <algorithm>

#include "platform/EngineSettings.h"

namespace talvon {

// Output 0, 1 or 2 (any other value counts as 0): 0 is silence.
inline int ChosenOutput(const EngineSettings& settings) {
  return settings.output_driver >= 0 && settings.output_driver <= 2 ? settings.output_driver : 0;
}

// The effects' volume from SoundVolume's 0 to 255, in SDL_mixer's steps:
// 0 to kFullVolume (MIX_MAX_VOLUME).
constexpr int kFullVolume = 128;
constexpr int kMaxSoundVolume = 255;
inline int EffectsVolume(const EngineSettings& settings) {
  return std::clamp(settings.sound_volume, 0, kMaxSoundVolume) * kFullVolume / kMaxSoundVolume;
}

}  // namespace talvon
