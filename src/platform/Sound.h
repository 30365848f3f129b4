// A sound effect: a ".wav" file, or a ".raw" file of 8-bit unsigned mono
// samples at 22050 Hz, held converted to the output's format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace talvon {

namespace host {
class GameFiles;
}

class Sound {
 public:
  // Null when the name ends in neither ".wav" nor ".raw" (ignoring case), the
  // file can't be read or decoded, or audio is not open.
  static std::unique_ptr<Sound> Load(const host::GameFiles& files, const std::string& path);
  ~Sound();  // stops it wherever it is still playing
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Plays it once on a free channel, keeping that channel (-1 if every
  // channel is busy).
  void Start();
  int GetChannel() const { return channel_; }

 private:
  explicit Sound(std::vector<uint8_t> samples);

  std::vector<uint8_t> samples_;  // in the output's format; the chunk points into it
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
};

}  // namespace talvon
