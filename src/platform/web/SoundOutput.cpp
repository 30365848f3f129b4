// Effects of the web build: the page decodes and plays them (audio.js). The
// worker checks only what the browser's decoder would be trusted with: a WAV
// file with samples in it, whose decoded size stays within bounds.
#include "platform/SoundOutput.h"

#include <cstring>

#include "platform/Audio.h"
#include "platform/web/PageAudio.h"

namespace talvon {
namespace {

// As natively: a file whose samples would need more room than this, once at
// the page's rate (at most 96 kHz, stereo, 32-bit floats), is refused.
constexpr uint64_t kMaxDecodedBytes = 256u << 20;
constexpr uint64_t kPageFrameBytes = 2 * 4;
constexpr uint64_t kHighestPageRate = 96000;
// Each start plays, over the others: the page has channels enough.
constexpr int kPageChannel = 0;

uint32_t GetU32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct WavShape {
  uint32_t rate = 0;
  uint32_t frame_bytes = 0;
  uint32_t data_bytes = 0;
};

// The format and data chunks of a RIFF WAVE file whose lengths fit in it.
bool ReadWavShape(const std::vector<uint8_t>& wav, WavShape& shape) {
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(&wav[8], "WAVE", 4) != 0) return false;
  bool has_format = false;
  for (size_t at = 12; wav.size() - at >= 8;) {
    const uint32_t length = GetU32(&wav[at + 4]);
    if (length > wav.size() - at - 8) return false;
    const uint8_t* body = &wav[at + 8];
    if (std::memcmp(&wav[at], "fmt ", 4) == 0 && length >= 16) {
      const uint16_t channels = GetU16(body + 2);
      shape.rate = GetU32(body + 4);
      shape.frame_bytes = channels * ((GetU16(body + 14) + 7u) / 8u);
      has_format = channels > 0 && shape.rate > 0;
    } else if (std::memcmp(&wav[at], "data", 4) == 0) {
      shape.data_bytes = length;
    }
    at += 8 + size_t{length} + (length & 1);
  }
  return has_format && shape.data_bytes > 0;
}

bool DecodesWithinBounds(const WavShape& shape) {
  // Compressed formats (ADPCM) give a frame no whole bytes: count one byte.
  const uint64_t frames = shape.data_bytes / (shape.frame_bytes ? shape.frame_bytes : 1);
  const uint64_t rate_growth = (kHighestPageRate + shape.rate - 1) / shape.rate;
  return frames * rate_growth * kPageFrameBytes <= kMaxDecodedBytes;
}

class PageSound : public SoundOutput {
 public:
  PageSound(Audio& audio, SoundKind kind, const std::vector<uint8_t>& file)
      : id_(web::NextAudioId(audio)), posted_(audio.IsSoundOn()) {
    if (posted_) web::PostAudioFile("load-sound", id_, kind == SoundKind::kWav ? "wav" : "raw", file, 0);
  }
  ~PageSound() override {
    if (posted_) web::PostAudioCommand("free-sound", id_);
  }

  int Start() override {
    if (posted_) web::PostAudioCommand("start-sound", id_);
    return kPageChannel;
  }

 private:
  int id_;
  bool posted_;  // sound was on when it loaded: the page holds it
};

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::Open(Audio& audio, SoundKind kind, std::vector<uint8_t> file) {
  WavShape shape;
  if (kind == SoundKind::kWav && !(ReadWavShape(file, shape) && DecodesWithinBounds(shape))) return nullptr;
  return std::make_unique<PageSound>(audio, kind, file);
}

}  // namespace talvon
