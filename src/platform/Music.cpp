#include "platform/Music.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <utility>

#include "platform/Audio.h"
#include "platform/AudioFile.h"
#include "platform/host/Window.h"
#include "resources/ByteReader.h"
#include "shell/MessagePump.h"

namespace talvon {
namespace {

constexpr size_t kMaxMidiFileBytes = 16u << 20;
constexpr size_t kMaxModuleFileBytes = 64u << 20;
constexpr size_t kMidiHeaderBytes = 14;
constexpr size_t kChunkHeaderBytes = 8;

// The one MIDI song the sequencer holds, as at most one can be open.
Music* open_midi = nullptr;
// SDL_mixer has one music player, whatever the kind: the music it plays.
Music* current = nullptr;
// Set while the playing MIDI song's end is to be notified. SDL_mixer also
// calls its hook when music is halted, which must not start a song again.
std::atomic<bool> notify_end{false};

// Runs on SDL_mixer's thread: the notification reaches the window procedure
// through the message queue, as every message does.
void SDLCALL OnSongFinished() {
  if (notify_end.exchange(false)) host::PostMusicEnded();
}

MusicKind KindOfName(const std::string& path) {
  if (EndsWithIgnoringCase(path, ".mid") || EndsWithIgnoringCase(path, ".midi")) return MusicKind::kMidi;
  for (const char* ending : {".s3m", ".mod", ".it", ".xm"}) {
    if (EndsWithIgnoringCase(path, ending)) return MusicKind::kModule;
  }
  if (EndsWithIgnoringCase(path, ".wav")) return MusicKind::kWavStream;
  return MusicKind::kStream;
}

uint32_t GetU32BigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// SDL_mixer's synthesiser takes any bytes at load and finds out only when it
// plays them, so a standard MIDI file is recognised here: a header of a known
// format with tracks and a time division, and a track chunk after it.
bool IsMidiFile(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kMidiHeaderBytes || std::string(bytes.begin(), bytes.begin() + 4) != "MThd") return false;
  const uint8_t* header = bytes.data() + kChunkHeaderBytes;
  const uint32_t header_length = GetU32BigEndian(bytes.data() + 4);
  const int format = header[0] << 8 | header[1];
  const int tracks = header[2] << 8 | header[3];
  const int division = header[4] << 8 | header[5];
  if (header_length < 6 || format > 2 || tracks == 0 || division == 0) return false;
  for (uint64_t at = kChunkHeaderBytes + uint64_t{header_length}; at + kChunkHeaderBytes <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + at;
    if (std::string(chunk, chunk + 4) == "MTrk") return true;
    at += kChunkHeaderBytes + uint64_t{GetU32BigEndian(chunk + 4)};
  }
  return false;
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
Mix_Music* OpenStream(const std::string& path, Mix_MusicType type) {
  SDL_RWops* source = OpenRegularFile(path);
  Mix_Music* music = source ? Mix_LoadMUSType_RW(source, type, 1) : nullptr;
  if (music && !IsStreamType(Mix_GetMusicType(music))) {
    Mix_FreeMusic(music);
    return nullptr;
  }
  return music;
}

Mix_Music* LoadOfKind(MusicKind kind, const std::string& path, std::vector<uint8_t>& bytes) {
  switch (kind) {
    case MusicKind::kMidi:
      if (open_midi || !ReadWholeFile(path, bytes, kMaxMidiFileBytes) || !IsMidiFile(bytes)) return nullptr;
      return LoadFromMemory(bytes, MUS_MID);
    case MusicKind::kModule:
      return ReadWholeFile(path, bytes, kMaxModuleFileBytes) ? LoadFromMemory(bytes, MUS_MOD) : nullptr;
    case MusicKind::kWavStream:
      return OpenStream(path, MUS_WAV);
    case MusicKind::kStream:
      break;
  }
  return OpenStream(path, MUS_NONE);
}

}  // namespace

std::unique_ptr<Music> Music::Load(const std::string& path) {
  const MusicKind kind = KindOfName(path);
  std::vector<uint8_t> bytes;
  Mix_Music* music = LoadOfKind(kind, path, bytes);
  if (!music) return nullptr;
  std::unique_ptr<Music> result(new Music(kind, music, std::move(bytes)));
  if (kind == MusicKind::kMidi) {
    open_midi = result.get();
    PumpMessages();  // as after every command to the sequencer
  }
  return result;
}

Music::Music(MusicKind kind, Mix_Music* music, std::vector<uint8_t> bytes)
    : kind_(kind), music_(music), bytes_(std::move(bytes)) {}

Music::~Music() {
  Stop();
  Mix_FreeMusic(music_);
  if (open_midi != this) return;
  open_midi = nullptr;
  PumpMessages();
}

void Music::Play() {
  if (!IsSoundOn()) return;
  Start();
  playing_ = true;
  if (kind_ == MusicKind::kMidi) PumpMessages();
}

void Music::Stop() {
  if (!IsSoundOn() || !playing_) return;
  if (current == this) {
    notify_end = false;
    Mix_HaltMusic();
    current = nullptr;
  }
  playing_ = false;
  if (kind_ == MusicKind::kMidi) PumpMessages();
}

// From the beginning: a MIDI song once, its end notified; the others looping.
void Music::Start() {
  const bool midi = kind_ == MusicKind::kMidi;
  Mix_HookMusicFinished(&OnSongFinished);
  notify_end = midi;
  current = this;
  Mix_PlayMusic(music_, midi ? 1 : -1);
}

void OnMusicEnded() {
  if (open_midi && open_midi->playing_ && current == open_midi) open_midi->Start();
}

}  // namespace talvon
