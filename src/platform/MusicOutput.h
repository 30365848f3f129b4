// What plays the music: SDL_mixer's one music player natively
// (MusicOutput.cpp), the page's Web Audio in the browser (web/MusicOutput.cpp).
// Music decides what plays when; an output holds one song and plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Music.h"

namespace talvon {

namespace host {
class GameFiles;
}

class Audio;

class MusicOutput {
 public:
  // The song of that kind at path, played through the open audio; bytes are
  // the whole file of a MIDI song or a module, empty for a stream (read from
  // files as it plays). A MIDI song's end is due end_ms after each start.
  // Null when it is not music of its kind.
  static std::unique_ptr<MusicOutput> Open(Audio& audio, const host::GameFiles& files, MusicKind kind,
                                           const std::string& path, std::vector<uint8_t> bytes, uint32_t end_ms);
  virtual ~MusicOutput() = default;

  // From its beginning, in place of any other song: looping, but a MIDI song
  // plays once and its end is notified when due (host::PostMusicEnded, with
  // the number of this start).
  virtual void Start(uint32_t start) = 0;
  // Stops it: it is the song playing.
  virtual void Halt() = 0;
};

}  // namespace talvon
