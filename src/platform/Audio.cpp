#include "platform/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/AudioFile.h"
#include "platform/AudioSettings.h"
#include "platform/host/Terminal.h"

namespace talvon {
namespace {

// The timer notifies the end of a MIDI song.
constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_TIMER;
constexpr int kMixingChannels = 64;
// Rates outside this range are brought into it: SDL accepts nonsense rates and
// then mixes nothing, or allocates for them.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;
// Debian's General MIDI soundfonts, the better one first. The web build's
// folder takes the first of them it finds (web/media-files.mjs).
constexpr const char* kDebianSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                             "/usr/share/sounds/sf2/TimGM6mb.sf2"};

// About 20 ms of samples, as a power of two: an effect reaches the device
// within a frame or two, and the device is not starved.
int ChunkSamples(int rate) {
  int samples = 256;
  while (samples * 50 < rate) samples *= 2;
  return samples;
}

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The soundfont named in engine.ini, made absolute because each MIDI song
// loads it again later from the game's directory; else Debian's.
std::string ChooseSoundFont(const std::string& configured) {
  if (!configured.empty() && IsRegularFile(configured)) {
    char full[PATH_MAX];
    if (realpath(configured.c_str(), full)) return full;
  }
  for (const char* path : kDebianSoundFonts) {
    if (IsRegularFile(path)) return path;
  }
  return "";
}

}  // namespace

// SDL loads ALSA itself when it looks for a device, and on a machine without
// a sound card ALSA writes a line to standard error for each step that
// failed. Its error handler, set before SDL looks, keeps them away. The
// library stays open while the audio lives, so SDL finds it loaded with the
// handler in place; where there is no ALSA, there is nothing to quiet.
class Audio::Device {
 public:
  Device() = default;
  ~Device() {
    if (alsa_) dlclose(alsa_);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  void QuietAlsa() {
    if (!alsa_) alsa_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa_) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa_, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
  }

  bool OpenOutput(int output, int rate) {
    // Output 0 needs no hardware, so it opens wherever SDL runs.
    if (output == 0) {
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
      QuietAlsa();
    }
    const bool started = SDL_InitSubSystem(kSubsystems) == 0;
    if (output == 0) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) return false;
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, 2, ChunkSamples(rate)) == 0) return true;
    SDL_QuitSubSystem(kSubsystems);
    return false;
  }

 private:
  void* alsa_ = nullptr;
};

Audio::Audio() : device_(std::make_unique<Device>()) {}

Audio::~Audio() { Close(); }

bool Audio::Init(const EngineSettings& settings) {
  // Device hot-plug events mean nothing to the runtime; queued, they would
  // take places of the few messages each pump handles.
  SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
  int output = ChosenOutput(settings);
  const int rate = std::clamp(settings.bit_rate, kMinRate, kMaxRate);
  while (!device_->OpenOutput(output, rate)) {
    if (output == 0) return false;
    // The one line a player without a sound card sees.
    host::PrintfForTerminal(stderr, "No sound device (%s): the game plays without sound\n", SDL_GetError());
    output = 0;
  }
  open_ = true;
  Mix_Init(MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID | MIX_INIT_OPUS);
  Mix_AllocateChannels(kMixingChannels);
  static_assert(kFullVolume == MIX_MAX_VOLUME);
  Mix_Volume(-1, EffectsVolume(settings));
  sound_on_ = output != 0;
  // Without a soundfont of ours SDL_mixer's own choice stands: its MIDI
  // player, if it has one, or none, and MIDI songs fail to load.
  const std::string sound_font = ChooseSoundFont(settings.sound_font);
  Mix_SetSoundFonts(sound_font.empty() ? nullptr : sound_font.c_str());
  return true;
}

void Audio::Close() {
  if (!open_) return;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(kSubsystems);
  open_ = false;
  sound_on_ = false;
}

}  // namespace talvon
