#include "platform/Sound.h"

#include <utility>

#include "platform/Audio.h"
#include "platform/SoundOutput.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon {
namespace {

constexpr size_t kMaxSoundFileBytes = 16u << 20;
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

}  // namespace

std::unique_ptr<Sound> Sound::Load(Audio& audio, const host::GameFiles& files, const std::string& path) {
  const bool wav = host::EndsWithIgnoringCase(path, ".wav");
  if (!wav && !host::EndsWithIgnoringCase(path, ".raw")) return nullptr;
  std::vector<uint8_t> file;
  if (!audio.IsOpen() || !files.ReadWholeFile(path, file, kMaxSoundFileBytes) || file.empty()) return nullptr;
  if (wav) ClampRiffLengths(file);
  std::unique_ptr<SoundOutput> output =
      SoundOutput::Open(audio, wav ? SoundKind::kWav : SoundKind::kRaw, std::move(file));
  if (!output) return nullptr;
  return std::unique_ptr<Sound>(new Sound(std::move(output)));
}

Sound::Sound(std::unique_ptr<SoundOutput> output) : output_(std::move(output)) {}

Sound::~Sound() = default;

void Sound::Start() { channel_ = output_->Start(); }

}  // namespace talvon
