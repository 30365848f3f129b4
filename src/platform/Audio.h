// The sound output, opened once at start-up and closed at every shutdown
// path. Effects (Sound.h) and music (Music.h) play through it: SDL_mixer's
// natively (Audio.cpp), the page's Web Audio in the browser (web/Audio.cpp).
#pragma once

#include <memory>

#include "platform/EngineSettings.h"

namespace talvon {

class Audio {
 public:
  Audio();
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

  // Between Init and Close.
  bool IsOpen() const { return open_; }
  // True when output 1 or 2 is in use.
  bool IsSoundOn() const { return sound_on_; }

  // What the build's output keeps while the audio lives: ALSA natively, the
  // ids of the sounds and songs the page holds in the browser.
  class Device;
  Device& GetDevice() { return *device_; }

 private:
  std::unique_ptr<Device> device_;
  bool open_ = false;
  bool sound_on_ = false;
};

}  // namespace talvon
