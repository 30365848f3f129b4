#include "platform/MusicOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <utility>

#include "platform/AudioFile.h"
#include "platform/host/Window.h"

namespace talvon {
namespace {

// Runs on SDL's timer thread when the MIDI song has played to its end: the
// notification, with the start it was armed at, reaches the message pump
// through the event queue.
Uint32 SDLCALL OnSongLength(Uint32, void* start) {
  host::PostMusicEnded(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(start)));
  return 0;
}

// The source stays readable while the music lives: SDL_mixer may read it
// until the music is freed.
Mix_Music* LoadFromMemory(const std::vector<uint8_t>& bytes, Mix_MusicType type) {
  SDL_RWops* source = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return source ? Mix_LoadMUSType_RW(source, type, 1) : nullptr;
}

bool IsStreamType(Mix_MusicType type) {
  return type == MUS_WAV || type == MUS_OGG || type == MUS_MP3 || type == MUS_FLAC || type == MUS_OPUS;
}

// Streams are decoded from the file as they play. A name of no other kind is
// a stream only if its content is one: SDL_mixer would otherwise take almost
// any bytes for a module.
Mix_Music* OpenStream(const host::GameFiles& files, const std::string& path, Mix_MusicType type) {
  SDL_RWops* source = OpenRegularFile(files, path);
  Mix_Music* music = source ? Mix_LoadMUSType_RW(source, type, 1) : nullptr;
  if (music && !IsStreamType(Mix_GetMusicType(music))) {
    Mix_FreeMusic(music);
    return nullptr;
  }
  return music;
}

Mix_Music* LoadOfKind(const host::GameFiles& files, MusicKind kind, const std::string& path,
                      const std::vector<uint8_t>& bytes) {
  switch (kind) {
    case MusicKind::kMidi:
      return LoadFromMemory(bytes, MUS_MID);
    case MusicKind::kModule:
      return LoadFromMemory(bytes, MUS_MOD);
    case MusicKind::kWavStream:
      return OpenStream(files, path, MUS_WAV);
    case MusicKind::kStream:
      break;
  }
  return OpenStream(files, path, MUS_NONE);
}

class MixerMusic : public MusicOutput {
 public:
  MixerMusic(bool midi, Mix_Music* music, std::vector<uint8_t> bytes, uint32_t end_ms)
      : midi_(midi), music_(music), bytes_(std::move(bytes)), end_ms_(end_ms) {}
  ~MixerMusic() override { Mix_FreeMusic(music_); }

  // The synthesiser is never asked to loop: on a song that takes no time it
  // would loop forever inside the mixer.
  void Start(uint32_t start) override {
    Mix_PlayMusic(music_, midi_ ? 1 : -1);
    if (!midi_) return;
    SDL_RemoveTimer(timer_);
    timer_ = SDL_AddTimer(end_ms_, &OnSongLength, reinterpret_cast<void*>(static_cast<uintptr_t>(start)));
  }

  void Halt() override {
    SDL_RemoveTimer(timer_);
    Mix_HaltMusic();
  }

 private:
  bool midi_;
  Mix_Music* music_;
  std::vector<uint8_t> bytes_;  // the file of a MIDI song or module, read while it lives
  uint32_t end_ms_;
  int timer_ = 0;  // SDL's timer that notifies a MIDI song's end
};

}  // namespace

std::unique_ptr<MusicOutput> MusicOutput::Open(Audio&, const host::GameFiles& files, MusicKind kind,
                                               const std::string& path, std::vector<uint8_t> bytes, uint32_t end_ms) {
  Mix_Music* music = LoadOfKind(files, kind, path, bytes);
  if (!music) return nullptr;
  return std::make_unique<MixerMusic>(kind == MusicKind::kMidi, music, std::move(bytes), end_ms);
}

}  // namespace talvon
