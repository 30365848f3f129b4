// What audio costs a game that idles at 60 frames a second: the CPU of
// playing a MIDI song and an OGG stream, as a fraction of one core against
// audio open and silent, and the time from PlaySound to the first sound the
// mixer hands to the device. The output is SDL's disk driver writing to
// /dev/null, which takes the samples at the pace a sound card would.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "../tests/support/AudioWriter.h"
#include "../tests/support/TempDir.h"
#include "engine/GameEngine.h"
#include "platform/Audio.h"
#include "platform/MessagePump.h"
#include "platform/Music.h"
#include "platform/Platform.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Window.h"
#include "script/ScriptContext.h"
#include "support/BenchPlatform.h"

namespace talvon {
namespace {

constexpr int kRate = 22050;
constexpr int kIdleSeconds = 3;
constexpr int kFrameMs = 16;
constexpr int kLatencyRuns = 20;

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// The process's CPU time over wall time while the game idles: a frame's
// pump, then a sleep to the next frame (the MIDI restart comes through the pump).
double IdleCoreFraction() {
  const double wall = Seconds(CLOCK_MONOTONIC);
  const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  while (Seconds(CLOCK_MONOTONIC) - wall < kIdleSeconds) {
    bench::BenchPlatform().pump.PumpMessages();
    SDL_Delay(kFrameMs);
  }
  return (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) / (Seconds(CLOCK_MONOTONIC) - wall);
}

double PlayingCoreFraction(const char* corpus_name) {
  auto music = Music::Load(bench::BenchPlatform().music, bench::BenchPlatform().files,
                           std::string(TALVON_TEST_DATA) + "/audio/" + corpus_name);
  if (!music) {
    std::fprintf(stderr, "%s does not load\n", corpus_name);
    std::exit(1);
  }
  music->Play();
  return IdleCoreFraction();
}

// Milliseconds a song takes to load, best of five: for MIDI this is mostly
// the synthesiser reading its soundfont, which it does for every song.
double LoadMs(const char* corpus_name) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const double start = Seconds(CLOCK_MONOTONIC);
    auto music = Music::Load(bench::BenchPlatform().music, bench::BenchPlatform().files,
                             std::string(TALVON_TEST_DATA) + "/audio/" + corpus_name);
    best = std::min(best, (Seconds(CLOCK_MONOTONIC) - start) * 1000);
  }
  return best;
}

// Set by the mixer's thread: when the first loud sample was mixed.
std::atomic<double> heard_at{0};

void SDLCALL Listen(void*, Uint8* stream, int length) {
  if (heard_at.load() != 0) return;
  const int16_t* samples = reinterpret_cast<const int16_t*>(stream);
  if (std::any_of(samples, samples + length / 2, [](int16_t s) { return s > 300 || s < -300; }))
    heard_at = Seconds(CLOCK_MONOTONIC);
}

// Milliseconds from PlaySound (which loads the file, as a game's call does)
// to the mix of its first loud sample, each run at a random point of the
// device's buffer period.
std::vector<double> PlaySoundLatencies() {
  test::TempDir dir;
  dir.Write("sounds/hit.wav", test::WavFile(kRate, 1, 300));
  const std::string start = host::GetCurrentDirectory();
  host::SetCurrentDirectory(dir.Path());
  std::vector<double> latencies;
  {
    const SystemPaths system;  // no system files: PlaySound loads none
    ScriptHost scripts(bench::BenchPlatform());
    GameEngine engine(bench::BenchPlatform(), system, scripts);
    Mix_SetPostMix(&Listen, nullptr);
    for (int i = 0; i < kLatencyRuns; ++i) {
      SDL_Delay(static_cast<Uint32>(50 + std::rand() % 30));
      heard_at = 0;
      const double called = Seconds(CLOCK_MONOTONIC);
      engine.PlaySound("hit.wav");
      while (heard_at.load() == 0) SDL_Delay(1);
      latencies.push_back((heard_at.load() - called) * 1000);
      engine.PlaySound("");
    }
    Mix_SetPostMix(nullptr, nullptr);
  }
  host::SetCurrentDirectory(start);
  std::sort(latencies.begin(), latencies.end());
  return latencies;
}

}  // namespace
}  // namespace talvon

int main() {
  using namespace talvon;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  Platform& platform = bench::BenchPlatform();
  if (!platform.window.StartVideo() || !platform.audio.Init(EngineSettings{})) {
    std::fprintf(stderr, "audio does not open\n");
    return 1;
  }
  const double silent = IdleCoreFraction();
  const double midi = PlayingCoreFraction("midi/test-all-gm-sounds.mid");
  const double ogg = PlayingCoreFraction("ogg/splash-cc0-oggenc.ogg");
  std::printf("one core while idling at 60 frames a second, output %d Hz stereo:\n", kRate);
  std::printf("  audio open, silent       %.2f %%\n", silent * 100);
  std::printf("  MIDI (every GM sound)    %.2f %%  (%.1f x silent)\n", midi * 100, midi / silent);
  std::printf("  OGG stream               %.2f %%  (%.1f x silent)\n", ogg * 100, ogg / silent);
  std::printf("loading a song: MIDI %.1f ms, OGG %.1f ms, module %.1f ms\n", LoadMs("midi/test-all-gm-sounds.mid"),
              LoadMs("ogg/splash-cc0-oggenc.ogg"), LoadMs("mod/libxmp-test.xm"));
  const std::vector<double> ms = PlaySoundLatencies();
  std::printf("PlaySound to the first loud sample mixed: median %.1f ms, worst %.1f ms of %d\n", ms[ms.size() / 2],
              ms.back(), kLatencyRuns);
  std::printf("  (the device plays it within one more buffer of 512 samples, %.1f ms)\n", 512.0 * 1000 / kRate);
  platform.audio.Close();
  return 0;
}
