// Music of the web build: the page plays it (audio.js), the browser decoding
// streams, FluidSynth MIDI songs and libopenmpt modules. The worker hands it
// each file once; a stream is told by its content, as SDL_mixer tells it.
#include "platform/MusicOutput.h"

#include <cstring>

#include "platform/Audio.h"
#include "platform/host/GameFiles.h"
#include "platform/web/PageAudio.h"

namespace talvon {
namespace {

// The page decodes a stream whole before it plays.
constexpr size_t kMaxStreamFileBytes = 128u << 20;

bool StartsWith(const std::vector<uint8_t>& bytes, size_t at, const char* magic) {
  const size_t length = std::strlen(magic);
  return bytes.size() >= at + length && std::memcmp(&bytes[at], magic, length) == 0;
}

bool IsWav(const std::vector<uint8_t>& bytes) { return StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE"); }

// OGG (Vorbis, Opus), FLAC, MP3 (a tag, or a layer III frame's sync), WAV or AIFF.
bool IsStream(const std::vector<uint8_t>& bytes) {
  const bool mp3_frame = bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE6) == 0xE2;
  return IsWav(bytes) || StartsWith(bytes, 0, "OggS") || StartsWith(bytes, 0, "fLaC") || StartsWith(bytes, 0, "ID3") ||
         mp3_frame || (StartsWith(bytes, 0, "FORM") && StartsWith(bytes, 8, "AIFF"));
}

const char* PageKind(MusicKind kind) {
  switch (kind) {
    case MusicKind::kMidi:
      return "midi";
    case MusicKind::kModule:
      return "module";
    case MusicKind::kWavStream:
    case MusicKind::kStream:
      break;
  }
  return "stream";
}

class PageMusic : public MusicOutput {
 public:
  PageMusic(Audio& audio, MusicKind kind, const std::vector<uint8_t>& bytes, uint32_t end_ms)
      : id_(web::NextAudioId(audio)), posted_(audio.IsSoundOn()) {
    if (posted_) web::PostAudioFile("load-music", id_, PageKind(kind), bytes, end_ms);
  }
  ~PageMusic() override {
    if (posted_) web::PostAudioCommand("free-music", id_);
  }

  // The page tells of the end of the song it plays now only
  // (MusicPlayer::kSongPlayingNow).
  void Start(uint32_t) override {
    if (posted_) web::PostAudioCommand("play-music", id_);
  }
  void Halt() override {
    if (posted_) web::PostAudioCommand("stop-music", id_);
  }

 private:
  int id_;
  bool posted_;  // sound was on when it loaded: the page holds it
};

}  // namespace

std::unique_ptr<MusicOutput> MusicOutput::Open(Audio& audio, const host::GameFiles& files, MusicKind kind,
                                               const std::string& path, std::vector<uint8_t> bytes, uint32_t end_ms) {
  const bool stream = kind == MusicKind::kStream || kind == MusicKind::kWavStream;
  if (stream) {
    if (!files.ReadWholeFile(path, bytes, kMaxStreamFileBytes)) return nullptr;
    if (!(kind == MusicKind::kWavStream ? IsWav(bytes) : IsStream(bytes))) return nullptr;
  }
  return std::make_unique<PageMusic>(audio, kind, bytes, end_ms);
}

}  // namespace talvon
