// The sound output, opened once at start-up and closed at every shutdown
// path. Effects (Sound.h) and music (Music.h) play through it.
#pragma once

#include "platform/EngineSettings.h"

namespace talvon {

class Audio {
 public:
  Audio() = default;
  ~Audio();  // closes the output
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens output 0, 1 or 2 (any other value counts as 0). Output 0 is SDL's
  // dummy device: effects still load and start, silently, and music does
  // not play. Output 1 or 2 is the device SDL chooses; when it can't be
  // opened the output falls back to 0 once, so only a failure of output 0
  // fails.
  bool Init(const EngineSettings& settings);
  void Close();

  // True when output 1 or 2 is in use.
  bool IsSoundOn() const { return sound_on_; }

 private:
  void QuietAlsa();
  bool OpenOutput(int output, int rate);

  bool open_ = false;
  bool sound_on_ = false;
  void* alsa_ = nullptr;  // ALSA, kept open so that SDL finds its handler in place
};

}  // namespace talvon
