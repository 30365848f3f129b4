#include "platform/Music.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <utility>

#include "platform/Audio.h"
#include "platform/AudioFile.h"
#include "platform/MessagePump.h"
#include "platform/MidiFile.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Window.h"

namespace talvon {
namespace {

constexpr size_t kMaxMidiFileBytes = 16u << 20;
constexpr size_t kMaxModuleFileBytes = 64u << 20;

// A song shorter than this would be started again at every message pump.
constexpr uint32_t kShortestSongMs = 50;

// Runs on SDL's timer thread when the MIDI song has played to its end: the
// notification, with the start it was armed at, reaches the message pump
// through the event queue.
Uint32 SDLCALL OnSongLength(Uint32, void* start) {
  host::PostMusicEnded(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(start)));
  return 0;
}

MusicKind KindOfName(const std::string& path) {
  if (host::EndsWithIgnoringCase(path, ".mid") || host::EndsWithIgnoringCase(path, ".midi")) return MusicKind::kMidi;
  for (const char* ending : {".s3m", ".mod", ".it", ".xm"}) {
    if (host::EndsWithIgnoringCase(path, ending)) return MusicKind::kModule;
  }
  if (host::EndsWithIgnoringCase(path, ".wav")) return MusicKind::kWavStream;
  return MusicKind::kStream;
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

// A MIDI song is read whole (SDL_mixer's synthesiser takes any bytes and finds
// out only when it plays them), and its length with it.
Mix_Music* LoadOfKind(const host::GameFiles& files, MusicKind kind, const std::string& path,
                      std::vector<uint8_t>& bytes, uint32_t& length_ms) {
  switch (kind) {
    case MusicKind::kMidi:
      if (!files.ReadWholeFile(path, bytes, kMaxMidiFileBytes) || !ReadMidiLength(bytes, length_ms)) return nullptr;
      return LoadFromMemory(bytes, MUS_MID);
    case MusicKind::kModule:
      return files.ReadWholeFile(path, bytes, kMaxModuleFileBytes) ? LoadFromMemory(bytes, MUS_MOD) : nullptr;
    case MusicKind::kWavStream:
      return OpenStream(files, path, MUS_WAV);
    case MusicKind::kStream:
      break;
  }
  return OpenStream(files, path, MUS_NONE);
}

}  // namespace

std::unique_ptr<Music> Music::Load(MusicPlayer& player, const host::GameFiles& files, const std::string& path) {
  const MusicKind kind = KindOfName(path);
  if (kind == MusicKind::kMidi && player.open_midi_) return nullptr;
  std::vector<uint8_t> bytes;
  uint32_t length_ms = 0;
  Mix_Music* music = LoadOfKind(files, kind, path, bytes, length_ms);
  if (!music) return nullptr;
  std::unique_ptr<Music> result(new Music(player, kind, music, std::move(bytes), length_ms));
  if (kind == MusicKind::kMidi) {
    player.open_midi_ = result.get();
    player.pump_.PumpMessages();  // as after every command to the sequencer
  }
  return result;
}

Music::Music(MusicPlayer& player, MusicKind kind, Mix_Music* music, std::vector<uint8_t> bytes, uint32_t length_ms)
    : player_(player), kind_(kind), music_(music), bytes_(std::move(bytes)), length_ms_(length_ms) {}

Music::~Music() {
  Stop();
  Mix_FreeMusic(music_);
  if (player_.open_midi_ != this) return;
  player_.open_midi_ = nullptr;
  player_.pump_.PumpMessages();
}

void Music::Play() {
  if (!player_.audio_.IsSoundOn()) return;
  Start();
  playing_ = true;
  if (kind_ == MusicKind::kMidi) player_.pump_.PumpMessages();
}

void Music::Stop() {
  if (!player_.audio_.IsSoundOn() || !playing_) return;
  if (player_.current_ == this) {
    ++player_.starts_;
    SDL_RemoveTimer(timer_);
    Mix_HaltMusic();
    player_.current_ = nullptr;
  }
  playing_ = false;
  if (kind_ == MusicKind::kMidi) player_.pump_.PumpMessages();
}

// From the beginning: the other kinds looping, a MIDI song once, started
// again when its end is notified at its length (the synthesiser would report
// the end only after letting the song ring out for seconds). The synthesiser
// is never asked to loop: on a song that takes no time it would loop forever
// inside the mixer.
void Music::Start() {
  const uint32_t start = ++player_.starts_;
  player_.current_ = this;
  const bool midi = kind_ == MusicKind::kMidi;
  Mix_PlayMusic(music_, midi ? 1 : -1);
  if (!midi) return;
  SDL_RemoveTimer(timer_);
  timer_ = SDL_AddTimer(std::max(length_ms_, kShortestSongMs), &OnSongLength,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(start)));
}

void MusicPlayer::OnMusicEnded(uint32_t start) {
  if (start == starts_ && open_midi_ && open_midi_->playing_ && current_ == open_midi_) open_midi_->Start();
}

}  // namespace talvon
