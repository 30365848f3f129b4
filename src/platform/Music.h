// One piece of music. The kind follows from the file name's ending (ignoring
// case): ".mid"/".midi" MIDI, ".s3m"/".mod"/".it"/".xm" a module, ".wav" a
// WAV stream, any other name a stream recognised by its content (OGG, MP3,
// FLAC, Opus). Every kind loops; a MIDI song is also started again from its
// beginning when its end is notified.
#pragma once

#include <memory>
#include <string>

namespace talvon {

enum class MusicKind { kStream = 0, kWavStream = 1, kModule = 2, kMidi = 3 };

class MusicOutput;

class Music {
 public:
  // Null when the file can't be read or is not music of its kind, or when a
  // MIDI song is already open (there is one MIDI sequencer).
  static std::unique_ptr<Music> Load(const std::string& path);
  ~Music();  // stops it first
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // Both do nothing while sound is off (output 0).
  void Play();
  void Stop();

  MusicKind GetKind() const { return kind_; }
  bool IsPlaying() const { return playing_; }

 private:
  friend void OnMusicEnded();
  Music(MusicKind kind, std::unique_ptr<MusicOutput> output);
  void Start();

  MusicKind kind_;
  std::unique_ptr<MusicOutput> output_;
  bool playing_ = false;
};

// The message pump's handler of the end-of-song notification: the open
// MIDI song, if it is playing, starts again from its beginning.
void OnMusicEnded();

}  // namespace talvon
