#include "platform/SoundOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <utility>

namespace talvon {
namespace {

// The room a conversion to the output's format works in: a file's rate and
// format can make its samples grow many times over.
constexpr uint64_t kMaxConversionBytes = 256u << 20;
constexpr int kRawRate = 22050;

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

bool DecodeWav(const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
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

// The samples in the output's format, played as a chunk on SDL_mixer's channels.
class MixerSound : public SoundOutput {
 public:
  explicit MixerSound(std::vector<uint8_t> samples)
      : samples_(std::move(samples)),
        chunk_(Mix_QuickLoad_RAW(samples_.data(), static_cast<Uint32>(samples_.size()))) {}
  ~MixerSound() override {
    if (chunk_) Mix_FreeChunk(chunk_);
  }
  bool IsLoaded() const { return chunk_ != nullptr; }

  int Start() override { return Mix_PlayChannel(-1, chunk_, 0); }

 private:
  std::vector<uint8_t> samples_;  // the chunk points into it
  Mix_Chunk* chunk_;
};

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::Open(Audio&, SoundKind kind, std::vector<uint8_t> file) {
  std::vector<uint8_t> samples;
  if (!(kind == SoundKind::kWav ? DecodeWav(file, samples) : DecodeRaw(file, samples))) return nullptr;
  auto sound = std::make_unique<MixerSound>(std::move(samples));
  if (!sound->IsLoaded()) return nullptr;
  return sound;
}

}  // namespace talvon
