// What plays the sound effects: SDL_mixer's channels natively
// (SoundOutput.cpp), the page's Web Audio in the browser
// (web/SoundOutput.cpp). Sound decides what a file is; an output holds one
// effect's samples and plays them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace talvon {

class Audio;

enum class SoundKind {
  kWav,  // a WAV file whose chunks claim no more than it holds
  kRaw,  // 8-bit unsigned mono samples at 22050 Hz
};

class SoundOutput {
 public:
  // The effect in file (not empty), ready to start through the open audio;
  // null when it can't be decoded.
  static std::unique_ptr<SoundOutput> Open(Audio& audio, SoundKind kind, std::vector<uint8_t> file);
  virtual ~SoundOutput() = default;  // stops it wherever it still plays

  // Plays it once more, over itself where it still plays: the channel it
  // took, or -1 when none was free.
  virtual int Start() = 0;
};

}  // namespace talvon
