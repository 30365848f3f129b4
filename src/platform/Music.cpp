#include "platform/Music.h"

#include <algorithm>
#include <utility>

#include "platform/Audio.h"
#include "platform/MessagePump.h"
#include "platform/MidiFile.h"
#include "platform/MusicOutput.h"
#include "platform/host/ByteReader.h"
#include "platform/host/FileSystem.h"

namespace talvon {
namespace {

constexpr size_t kMaxMidiFileBytes = 16u << 20;
constexpr size_t kMaxModuleFileBytes = 64u << 20;

// The one MIDI song the sequencer holds, as at most one can be open.
Music* open_midi = nullptr;
// There is one music player, whatever the kind: the music it plays.
Music* current = nullptr;
// A song shorter than this would be started again at every message pump.
constexpr uint32_t kShortestSongMs = 50;

MusicKind KindOfName(const std::string& path) {
  if (host::EndsWithIgnoringCase(path, ".mid") || host::EndsWithIgnoringCase(path, ".midi")) return MusicKind::kMidi;
  for (const char* ending : {".s3m", ".mod", ".it", ".xm"}) {
    if (host::EndsWithIgnoringCase(path, ending)) return MusicKind::kModule;
  }
  if (host::EndsWithIgnoringCase(path, ".wav")) return MusicKind::kWavStream;
  return MusicKind::kStream;
}

// A MIDI song is read whole (the synthesiser takes any bytes and finds out
// only when it plays them), and its length with it; so is a module. A
// stream is read by the output as it plays.
bool ReadOfKind(MusicKind kind, const std::string& path, std::vector<uint8_t>& bytes, uint32_t& length_ms) {
  switch (kind) {
    case MusicKind::kMidi:
      return !open_midi && host::ReadWholeFile(path, bytes, kMaxMidiFileBytes) && ReadMidiLength(bytes, length_ms);
    case MusicKind::kModule:
      return host::ReadWholeFile(path, bytes, kMaxModuleFileBytes) && !bytes.empty();
    case MusicKind::kWavStream:
    case MusicKind::kStream:
      break;
  }
  return true;
}

}  // namespace

std::unique_ptr<Music> Music::Load(const std::string& path) {
  const MusicKind kind = KindOfName(path);
  std::vector<uint8_t> bytes;
  uint32_t length_ms = 0;
  if (!ReadOfKind(kind, path, bytes, length_ms)) return nullptr;
  // At its length, not when the synthesiser reports the end, after letting
  // the song ring out for seconds.
  std::unique_ptr<MusicOutput> output =
      MusicOutput::Open(kind, path, std::move(bytes), std::max(length_ms, kShortestSongMs));
  if (!output) return nullptr;
  std::unique_ptr<Music> result(new Music(kind, std::move(output)));
  if (kind == MusicKind::kMidi) {
    open_midi = result.get();
    PumpMessages();  // as after every command to the sequencer
  }
  return result;
}

Music::Music(MusicKind kind, std::unique_ptr<MusicOutput> output) : kind_(kind), output_(std::move(output)) {}

Music::~Music() {
  Stop();
  output_.reset();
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
    output_->Halt();
    current = nullptr;
  }
  playing_ = false;
  if (kind_ == MusicKind::kMidi) PumpMessages();
}

// From the beginning: the other kinds looping, a MIDI song once, started
// again when its end is notified.
void Music::Start() {
  current = this;
  output_->Start();
}

void OnMusicEnded() {
  if (open_midi && open_midi->playing_ && current == open_midi) open_midi->Start();
}

}  // namespace talvon
