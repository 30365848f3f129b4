#include "platform/Sound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <utility>

#include "platform/AudioFile.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon {
namespace {

constexpr size_t kMaxSoundFileBytes = 16u << 20;
// The room a conversion to the output's format works in: a file's rate and
// format can make its samples grow many times over.
constexpr uint64_t kMaxConversionBytes = 256u << 20;
constexpr int kRawRate = 22050;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;

uint32_t GetU32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A chunk that claims more than the file holds is cut to what it holds, so
// that the decoder never allocates for bytes that are not there; a file that
// ends early still plays what it has.
void ClampRiffLengths(std::vector<uint8_t>& wav) {
  if (wav.size() < kRiffHeaderBytes) return;
  if (GetU32(&wav[4]) > wav.size() - 8) PutU32(&wav[4], static_cast<uint32_t>(wav.size() - 8));
  for (size_t at = kRiffHeaderBytes; wav.size() - at >= kChunkHeaderBytes;) {
    const size_t room = wav.size() - at - kChunkHeaderBytes;
    uint32_t length = GetU32(&wav[at + 4]);
    if (length > room) {
      length = static_cast<uint32_t>(room);
      PutU32(&wav[at + 4], length);
    }
    at += kChunkHeaderBytes + length + (length & 1);
    if (at > wav.size()) return;
  }
}

// Converts samples of the given format to the output's, refusing before it
// allocates when the conversion would need too much room.
bool ConvertToOutput(const SDL_AudioSpec& in, const uint8_t* data, uint32_t size, std::vector<uint8_t>& out) {
  int rate = 0;
  int channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) return false;
  const uint32_t frame = SDL_AUDIO_BITSIZE(in.format) / 8 * uint32_t{in.channels};
  SDL_AudioCVT cvt;
  const int needed = SDL_BuildAudioCVT(&cvt, in.format, in.channels, in.freq, format, channels, rate);
  if (frame == 0 || needed < 0) return false;
  const uint32_t length = size / frame * frame;
  if (length == 0 || uint64_t{length} * static_cast<uint64_t>(cvt.len_mult) > kMaxConversionBytes) return false;
  out.assign(data, data + length);
  if (needed == 0) return true;
  out.resize(size_t{length} * static_cast<size_t>(cvt.len_mult));
  cvt.buf = out.data();
  cvt.len = static_cast<int>(length);
  if (SDL_ConvertAudio(&cvt) != 0 || cvt.len_cvt <= 0) return false;
  out.resize(static_cast<size_t>(cvt.len_cvt));
  return true;
}

bool DecodeWav(std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
  ClampRiffLengths(file);
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &spec, &samples, &length))
    return false;
  const bool converted = ConvertToOutput(spec, samples, length, out);
  SDL_FreeWAV(samples);
  return converted;
}

bool DecodeRaw(const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
  SDL_AudioSpec spec{};
  spec.freq = kRawRate;
  spec.format = AUDIO_U8;
  spec.channels = 1;
  return ConvertToOutput(spec, file.data(), static_cast<uint32_t>(file.size()), out);
}

}  // namespace

std::unique_ptr<Sound> Sound::Load(const host::GameFiles& files, const std::string& path) {
  const bool wav = host::EndsWithIgnoringCase(path, ".wav");
  if (!wav && !host::EndsWithIgnoringCase(path, ".raw")) return nullptr;
  std::vector<uint8_t> file;
  if (!files.ReadWholeFile(path, file, kMaxSoundFileBytes) || file.empty()) return nullptr;
  std::vector<uint8_t> samples;
  if (!(wav ? DecodeWav(file, samples) : DecodeRaw(file, samples))) return nullptr;
  std::unique_ptr<Sound> sound(new Sound(std::move(samples)));
  if (!sound->chunk_) return nullptr;
  return sound;
}

Sound::Sound(std::vector<uint8_t> samples)
    : samples_(std::move(samples)), chunk_(Mix_QuickLoad_RAW(samples_.data(), static_cast<Uint32>(samples_.size()))) {}

Sound::~Sound() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

void Sound::Start() { channel_ = Mix_PlayChannel(-1, chunk_, 0); }

}  // namespace talvon
