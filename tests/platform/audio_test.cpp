// Opening the sound output: the outputs and the fall-back to output 0, the
// mixing rate, the channels, the effects' volume and the MIDI soundfont.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <stdlib.h>

#include "AudioTest.h"
#include "platform/AudioFile.h"
#include "platform/host/FileSystem.h"

namespace talvon {
namespace {

// Tests that choose SDL's driver give the test environment's back.
class AudioDevice : public test::AudioTest {
 protected:
  void TearDown() override {
    AudioTest::TearDown();
    setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
  }

  const std::string driver_ = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy";
};

TEST_F(AudioDevice, OutputsZeroToTwoAndAnyOtherValueAsZero) {
  const struct {
    int output;
    bool sound_on;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {-1, false}};
  for (const auto& c : cases) {
    Open(c.output);
    EXPECT_EQ(platform_.audio.IsSoundOn(), c.sound_on) << c.output;
    platform_.audio.Close();
  }
}

// A machine whose sound device can't be opened runs silently instead of
// failing to start, and says so in one line.
TEST_F(AudioDevice, AnOutputThatCannotOpenFallsBackToOutputZero) {
  setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  testing::internal::CaptureStderr();
  Open(1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(platform_.audio.IsSoundOn());
  EXPECT_EQ(said.find("No sound device ("), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find("): the game plays without sound\n"), std::string::npos) << said;
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  // Audio works on it: effects load and start.
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
}

// ALSA writes a line to standard error for each step that failed on a
// machine without a sound card (eight for its default device); only the
// runtime's own line remains.
TEST_F(AudioDevice, WithoutASoundCardAlsaSaysNothing) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  testing::internal::CaptureStderr();
  Open(1);
  const std::string said = testing::internal::GetCapturedStderr();
  if (platform_.audio.IsSoundOn()) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  EXPECT_EQ(said.rfind("No sound device (", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST_F(AudioDevice, BitRateIsTheMixingRateWithinSaneBounds) {
  const struct {
    int bit_rate;
    int rate;
  } cases[] = {{22050, 22050}, {44100, 44100}, {11025, 11025}, {0, 8000}, {-44100, 8000}, {1000000000, 96000}};
  for (const auto& c : cases) {
    Open(1, c.bit_rate);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    EXPECT_EQ(rate, c.rate) << c.bit_rate;
    EXPECT_EQ(channels, 2);
    platform_.audio.Close();
  }
}

TEST_F(AudioDevice, SixtyFourChannelsAtTheSoundVolume) {
  const struct {
    int sound_volume;
    int mixer_volume;
  } cases[] = {{255, MIX_MAX_VOLUME}, {0, 0}, {102, 51}, {1000, MIX_MAX_VOLUME}, {-5, 0}};
  for (const auto& c : cases) {
    EngineSettings settings;
    settings.sound_volume = c.sound_volume;
    ASSERT_TRUE(platform_.audio.Init(settings));
    EXPECT_EQ(Mix_AllocateChannels(-1), 64);
    EXPECT_EQ(Mix_Volume(0, -1), c.mixer_volume) << c.sound_volume;
    EXPECT_EQ(Mix_Volume(63, -1), c.mixer_volume) << c.sound_volume;
    platform_.audio.Close();
  }
}

// Songs load the soundfont when the game's directory is the working
// directory, so a relative name is kept as a full path.
TEST_F(AudioDevice, SoundFontFromEngineIniAsAFullPathElseDebians) {
  dir_.Write("fonts/my.sf2", "not read until a song loads");
  const std::string start = host::GetCurrentDirectory();
  ASSERT_TRUE(host::SetCurrentDirectory(dir_.Path()));
  EngineSettings settings;
  settings.sound_font = "fonts/my.sf2";
  ASSERT_TRUE(platform_.audio.Init(settings));
  ASSERT_TRUE(host::SetCurrentDirectory(start));
  ASSERT_NE(Mix_GetSoundFonts(), nullptr);
  EXPECT_EQ(std::string(Mix_GetSoundFonts()), dir_.Path() + "/fonts/my.sf2");
  platform_.audio.Close();

  settings.sound_font = dir_ / "missing.sf2";
  ASSERT_TRUE(platform_.audio.Init(settings));
  const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  const std::string expected = IsRegularFile(fluid) ? fluid : "/usr/share/sounds/sf2/TimGM6mb.sf2";
  ASSERT_NE(Mix_GetSoundFonts(), nullptr);
  EXPECT_EQ(std::string(Mix_GetSoundFonts()), expected);
}

}  // namespace
}  // namespace talvon
