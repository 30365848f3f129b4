// A sound effect: a ".wav" file, or a ".raw" file of 8-bit unsigned mono
// samples at 22050 Hz, held by the output that plays it (SoundOutput.h).
#pragma once

#include <memory>
#include <string>

namespace talvon {

namespace host {
class GameFiles;
}

class Audio;
class SoundOutput;

class Sound {
 public:
  // Null when the name ends in neither ".wav" nor ".raw" (ignoring case), the
  // file can't be read or decoded, or audio is not open.
  static std::unique_ptr<Sound> Load(Audio& audio, const host::GameFiles& files, const std::string& path);
  ~Sound();  // stops it wherever it is still playing
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Plays it once on a free channel, keeping that channel (-1 if every
  // channel is busy).
  void Start();
  int GetChannel() const { return channel_; }

 private:
  explicit Sound(std::unique_ptr<SoundOutput> output);

  std::unique_ptr<SoundOutput> output_;
  int channel_ = -1;
};

}  // namespace talvon
