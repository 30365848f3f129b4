// One piece of music. The kind follows from the file name's ending (ignoring
// case): ".mid"/".midi" MIDI, ".s3m"/".mod"/".it"/".xm" a module, ".wav" a
// WAV stream, any other name a stream recognised by its content (OGG, MP3,
// FLAC, Opus). Every kind loops; a MIDI song is also started again from its
// beginning when its end is notified.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace talvon {

namespace host {
class GameFiles;
}

enum class MusicKind { kStream = 0, kWavStream = 1, kModule = 2, kMidi = 3 };

class Audio;
class Music;
class MusicOutput;

// The one music player, whatever the kind, and the one MIDI sequencer: the
// music it plays and the MIDI song open in it. Commands to the sequencer are
// followed by a pump of the messages (pump_messages).
class MusicPlayer {
 public:
  MusicPlayer(Audio& audio, std::function<void()> pump_messages)
      : audio_(audio), pump_messages_(std::move(pump_messages)) {}
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // The start an output that keeps no numbers of its own tells the end of:
  // the song playing now (the page's output, which says nothing of a song
  // started or stopped since). No start is numbered so.
  static constexpr uint32_t kSongPlayingNow = 0;

  // The message pump's handler of the end-of-song notification of the song
  // started as `start` (MusicOutput::Start): the open MIDI song, if it is
  // playing and has not been started or stopped since, starts again from
  // its beginning.
  void OnMusicEnded(uint32_t start);

 private:
  friend class Music;
  uint32_t NextStart() {
    if (++starts_ == kSongPlayingNow) ++starts_;
    return starts_;
  }

  Audio& audio_;
  std::function<void()> pump_messages_;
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
  Music(MusicPlayer& player, MusicKind kind, std::unique_ptr<MusicOutput> output);
  void Start();

  MusicPlayer& player_;
  MusicKind kind_;
  std::unique_ptr<MusicOutput> output_;
  bool playing_ = false;
};

}  // namespace talvon
