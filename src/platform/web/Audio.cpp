// The sound output of the web build: the page's Web Audio, which is always
// there, so output 1 or 2 never falls back to 0. The mixing rate is the
// page's and MIDI songs play with the web folder's soundfont, so engine.ini's
// BitRate and SoundFont mean nothing here.
#include "platform/Audio.h"

#include <emscripten.h>

#include "platform/AudioSettings.h"
#include "platform/web/PageAudio.h"

namespace talvon {
namespace {

EM_JS(void, PostToPage, (const char* op, int id), { postMessage({audio : {op : UTF8ToString(op), id : id}}); });

EM_JS(void, PostOpenToPage, (double effects_volume),
      { postMessage({audio : {op : 'open', effectsVolume : effects_volume}}); });

// The bytes are copied out of the core's memory, and the copy handed over.
EM_JS(void, PostFileToPage, (const char* op, int id, const char* kind, const uint8_t* data, size_t size, int end_ms), {
  const bytes = HEAPU8.slice(data, data + size);
  postMessage({audio : {op : UTF8ToString(op), id : id, kind : UTF8ToString(kind), bytes : bytes, endMs : end_ms}},
              [bytes.buffer]);
});

}  // namespace

// The page names each sound and song it holds by an id.
class Audio::Device {
 public:
  int NextId() { return ++last_id_; }

 private:
  int last_id_ = 0;
};

Audio::Audio() : device_(std::make_unique<Device>()) {}

Audio::~Audio() { Close(); }

bool Audio::Init(const EngineSettings& settings) {
  open_ = true;
  sound_on_ = ChosenOutput(settings) != 0;
  if (sound_on_) PostOpenToPage(static_cast<double>(EffectsVolume(settings)) / kFullVolume);
  return true;
}

void Audio::Close() {
  if (!open_) return;
  if (sound_on_) PostToPage("close", 0);
  open_ = false;
  sound_on_ = false;
}

namespace web {

int NextAudioId(Audio& audio) { return audio.GetDevice().NextId(); }

void PostAudioCommand(const char* op, int id) { PostToPage(op, id); }

void PostAudioFile(const char* op, int id, const char* kind, const std::vector<uint8_t>& bytes, uint32_t end_ms) {
  PostFileToPage(op, id, kind, bytes.data(), bytes.size(), static_cast<int>(end_ms));
}

}  // namespace web
}  // namespace talvon
