// The web build's sound outputs and save mirror, compiled by emscripten with
// the platform files that drive them (Music, Sound, MidiFile, the file
// names' rules) and run by web_outputs_test.mjs in node, which reads what
// they post. The message pump and the bounded file read of the game's files,
// which would bring the whole host layer, are the two stand-ins here.
#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

#include "platform/Audio.h"
#include "platform/EngineSettings.h"
#include "platform/Music.h"
#include "platform/Sound.h"
#include "platform/host/GameFiles.h"
#include "platform/host/SaveMirror.h"

namespace talvon::host {

// A game's files with nothing confined: any path reads as it is.
struct GameRoot {};
struct ConfinedGame {};

GameFiles::GameFiles() = default;
GameFiles::~GameFiles() = default;

bool GameFiles::ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, size_t max_bytes) const {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  data.clear();
  uint8_t buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0 && data.size() <= max_bytes)
    data.insert(data.end(), buffer, buffer + count);
  std::fclose(file);
  return data.size() <= max_bytes;
}

}  // namespace talvon::host

namespace {

// What the C functions below act on, as the engine holds them. The test
// calls them by name, with no place for an object of its own.
struct Outputs {
  talvon::Audio audio;
  talvon::MusicPlayer music{audio, [] {}};  // no message pump to run
  talvon::host::GameFiles files;
  std::map<int, std::unique_ptr<talvon::Music>> songs;
  std::map<int, std::unique_ptr<talvon::Sound>> sounds;
  int handles = 0;
};
Outputs outputs;

template <typename T>
int Keep(std::map<int, std::unique_ptr<T>>& held, std::unique_ptr<T> object) {
  if (!object) return 0;
  held[++outputs.handles] = std::move(object);
  return outputs.handles;
}

}  // namespace

// What the test calls, each by its C name.
extern "C" {

EMSCRIPTEN_KEEPALIVE int OpenAudio(int output, int sound_volume) {
  talvon::EngineSettings settings;
  settings.output_driver = output;
  settings.sound_volume = sound_volume;
  return outputs.audio.Init(settings);
}
EMSCRIPTEN_KEEPALIVE void CloseAudio() { outputs.audio.Close(); }

EMSCRIPTEN_KEEPALIVE int LoadMusic(const char* path) {
  return Keep(outputs.songs, talvon::Music::Load(outputs.music, outputs.files, path));
}
EMSCRIPTEN_KEEPALIVE int MusicKind(int song) { return static_cast<int>(outputs.songs.at(song)->GetKind()); }
EMSCRIPTEN_KEEPALIVE void PlayMusic(int song) { outputs.songs.at(song)->Play(); }
EMSCRIPTEN_KEEPALIVE void StopMusic(int song) { outputs.songs.at(song)->Stop(); }
EMSCRIPTEN_KEEPALIVE void FreeMusic(int song) { outputs.songs.erase(song); }
EMSCRIPTEN_KEEPALIVE void MusicEnded() { outputs.music.OnMusicEnded(talvon::MusicPlayer::kSongPlayingNow); }

EMSCRIPTEN_KEEPALIVE int LoadSound(const char* path) {
  return Keep(outputs.sounds, talvon::Sound::Load(outputs.audio, outputs.files, path));
}
EMSCRIPTEN_KEEPALIVE int StartSound(int sound) {
  outputs.sounds.at(sound)->Start();
  return outputs.sounds.at(sound)->GetChannel();
}
EMSCRIPTEN_KEEPALIVE void FreeSound(int sound) { outputs.sounds.erase(sound); }

// Mirrors name in the directory parent as written below save.
EMSCRIPTEN_KEEPALIVE void MirrorSave(const char* save, const char* parent, const char* name) {
  const int save_fd = open(save, O_RDONLY | O_DIRECTORY);
  const int parent_fd = open(parent, O_RDONLY | O_DIRECTORY);
  talvon::host::MirrorSaveFile(save_fd, parent_fd, name);
  close(parent_fd);
  close(save_fd);
}
}
