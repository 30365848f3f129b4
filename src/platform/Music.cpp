#include "platform/Music.h"

#include <algorithm>
#include <utility>

#include "platform/Audio.h"
#include "platform/MidiFile.h"
#include "platform/MusicOutput.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon {
namespace {

constexpr size_t kMaxMidiFileBytes = 16u << 20;
constexpr size_t kMaxModuleFileBytes = 64u << 20;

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
bool ReadOfKind(const host::GameFiles& files, MusicKind kind, const std::string& path, std::vector<uint8_t>& bytes,
                uint32_t& length_ms) {
  switch (kind) {
    case MusicKind::kMidi:
      return files.ReadWholeFile(path, bytes, kMaxMidiFileBytes) && ReadMidiLength(bytes, length_ms);
    case MusicKind::kModule:
      return files.ReadWholeFile(path, bytes, kMaxModuleFileBytes) && !bytes.empty();
    case MusicKind::kWavStream:
    case MusicKind::kStream:
      break;
  }
  return true;
}

}  // namespace

std::unique_ptr<Music> Music::Load(MusicPlayer& player, const host::GameFiles& files, const std::string& path) {
  const MusicKind kind = KindOfName(path);
  if (kind == MusicKind::kMidi && player.open_midi_) return nullptr;
  std::vector<uint8_t> bytes;
  uint32_t length_ms = 0;
  if (!ReadOfKind(files, kind, path, bytes, length_ms)) return nullptr;
  // At its length, not when the synthesiser reports the end, after letting
  // the song ring out for seconds.
  std::unique_ptr<MusicOutput> output =
      MusicOutput::Open(player.audio_, files, kind, path, std::move(bytes), std::max(length_ms, kShortestSongMs));
  if (!output) return nullptr;
  std::unique_ptr<Music> result(new Music(player, kind, std::move(output)));
  if (kind == MusicKind::kMidi) {
    player.open_midi_ = result.get();
    player.pump_messages_();  // as after every command to the sequencer
  }
  return result;
}

Music::Music(MusicPlayer& player, MusicKind kind, std::unique_ptr<MusicOutput> output)
    : player_(player), kind_(kind), output_(std::move(output)) {}

Music::~Music() {
  Stop();
  output_.reset();
  if (player_.open_midi_ != this) return;
  player_.open_midi_ = nullptr;
  player_.pump_messages_();
}

void Music::Play() {
  if (!player_.audio_.IsSoundOn()) return;
  Start();
  playing_ = true;
  if (kind_ == MusicKind::kMidi) player_.pump_messages_();
}

void Music::Stop() {
  if (!player_.audio_.IsSoundOn() || !playing_) return;
  if (player_.current_ == this) {
    player_.NextStart();
    output_->Halt();
    player_.current_ = nullptr;
  }
  playing_ = false;
  if (kind_ == MusicKind::kMidi) player_.pump_messages_();
}

// From the beginning: the other kinds looping, a MIDI song once, started
// again when its end is notified.
void Music::Start() {
  player_.current_ = this;
  output_->Start(player_.NextStart());
}

void MusicPlayer::OnMusicEnded(uint32_t start) {
  if ((start == starts_ || start == kSongPlayingNow) && open_midi_ && open_midi_->playing_ && current_ == open_midi_)
    open_midi_->Start();
}

}  // namespace talvon
