// What reaches the device: music of each kind and a sound, played through
// SDL's disk driver, which writes the mixed samples to a file as a device
// would play them.
#include <SDL2/SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AudioTest.h"
#include "platform/MessagePump.h"
#include "platform/Music.h"
#include "platform/Sound.h"
#include "platform/host/GameFiles.h"
#include "support/AudioWriter.h"

namespace talvon {
namespace {

constexpr int kPlayMs = 400;

class AudioOutput : public test::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    driver_ = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    Open(1);
  }

  void TearDown() override {
    AudioTest::TearDown();
    setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }

  size_t Written() const { return test::ReadFile(dir_ / "out.raw").size(); }

  // Closes the output and counts the samples written after the first `from`
  // bytes that are louder than a whisper.
  int LoudSamples(size_t from = 0) {
    platform_.audio.Close();
    const std::string bytes = test::ReadFile(dir_ / "out.raw");
    std::vector<int16_t> samples(bytes.size() > from ? (bytes.size() - from) / 2 : 0);
    std::memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
    return static_cast<int>(
        std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s > 300 || s < -300; }));
  }

  std::string driver_;
};

TEST_F(AudioOutput, EachKindOfMusicIsHeard) {
  const char* songs[] = {"midi/test-c-major-scale.mid", "mod/openmpt-test.mod",    "mod/libxmp-test.xm",
                         "ogg/splash-cc0-oggenc.ogg",   "mp3/splash-cc0-lame.mp3", "wav/sdlmixer-splash.wav"};
  for (const char* song : songs) {
    auto music = Music::Load(platform_.music, platform_.files, Corpus(song));
    ASSERT_NE(music, nullptr) << song;
    music->Play();
    SDL_Delay(kPlayMs);
    music.reset();
    EXPECT_GT(LoudSamples(), 1000) << song;
    Open(1);
  }
}

TEST_F(AudioOutput, ASoundIsHeardAndSilenceIsNot) {
  auto sound = Sound::Load(platform_.audio, platform_.files, dir_.Write("tone.wav", test::WavFile(22050, 1, 200)));
  ASSERT_NE(sound, nullptr);
  sound->Start();
  SDL_Delay(kPlayMs);
  sound.reset();
  EXPECT_GT(LoudSamples(), 1000);

  Open(1);
  auto quiet = Sound::Load(platform_.audio, platform_.files, dir_.Write("quiet.wav", test::WavFile(22050, 1, 200, 0)));
  ASSERT_NE(quiet, nullptr);
  quiet->Start();
  SDL_Delay(kPlayMs);
  quiet.reset();
  EXPECT_EQ(LoudSamples(), 0);
}

// A song that has played to its end and rung out is heard again from its
// beginning once its end's notification is handled.
TEST_F(AudioOutput, AMidiSongStartedAgainIsHeardAgain) {
  auto music = Music::Load(platform_.music, platform_.files, dir_.Write("short.mid", test::MidiNote(200)));
  ASSERT_NE(music, nullptr);
  music->Play();
  for (int waited = 0; Mix_PlayingMusic() && waited < 5000; waited += 10) SDL_Delay(10);
  ASSERT_EQ(Mix_PlayingMusic(), 0);
  ASSERT_TRUE(platform_.window.EventPending());  // the notification, waiting for the pump
  SDL_Delay(100);
  const size_t ended = Written();
  platform_.pump.PumpMessages();
  SDL_Delay(kPlayMs);
  EXPECT_GT(LoudSamples(ended), 1000);
}

}  // namespace
}  // namespace talvon
