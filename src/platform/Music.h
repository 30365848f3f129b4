// One piece of music. The kind follows from the file name's ending (ignoring
// case): ".mid"/".midi" MIDI, ".s3m"/".mod"/".it"/".xm" a module, ".wav" a
// WAV stream, any other name a stream recognised by its content (OGG, MP3,
// FLAC, Opus). Every kind loops; a MIDI song is also started again from its
// beginning when its end is notified.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _Mix_Music Mix_Music;

namespace talvon {

namespace host {
class GameFiles;
}

enum class MusicKind { kStream = 0, kWavStream = 1, kModule = 2, kMidi = 3 };

class Audio;
class MessagePump;
class Music;

// SDL_mixer's one music player, whatever the kind, and the one MIDI
// sequencer: the music it plays and the MIDI song open in it. Commands to
// the sequencer are followed by a pump of the messages.
class MusicPlayer {
 public:
  MusicPlayer(const Audio& audio, MessagePump& pump) : audio_(audio), pump_(pump) {}
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // The message pump's handler of the end-of-song notification of the song
  // started as `start`: the open MIDI song, if it is playing and has not
  // been started or stopped since, starts again from its beginning.
  void OnMusicEnded(uint32_t start);

 private:
  friend class Music;

  const Audio& audio_;
  MessagePump& pump_;
  Music* open_midi_ = nullptr;
  Music* current_ = nullptr;
  // Counts the starts and stops of music, so that the end of a MIDI song
  // started earlier than the latest start or stop says nothing.
  uint32_t starts_ = 0;
};

class Music {
 public:
  // Null when the file can't be read or is not music of its kind, or when a
  // MIDI song is already open in the player (there is one MIDI sequencer).
  static std::unique_ptr<Music> Load(MusicPlayer& player, const host::GameFiles& files, const std::string& path);
  ~Music();  // stops it first
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // Both do nothing while sound is off (output 0).
  void Play();
  void Stop();

  MusicKind GetKind() const { return kind_; }
  bool IsPlaying() const { return playing_; }

 private:
  friend class MusicPlayer;
  Music(MusicPlayer& player, MusicKind kind, Mix_Music* music, std::vector<uint8_t> bytes, uint32_t length_ms);
  void Start();

  MusicPlayer& player_;
  MusicKind kind_;
  Mix_Music* music_;
  std::vector<uint8_t> bytes_;  // the file of a MIDI song or module, read while it lives
  uint32_t length_ms_;          // of a MIDI song
  int timer_ = 0;               // SDL's timer that notifies a MIDI song's end
  bool playing_ = false;
};

}  // namespace talvon
