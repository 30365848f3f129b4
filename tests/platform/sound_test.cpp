// Sound effects: the kinds by name, the .raw format, hostile files, and
// starting on free channels.
#include "platform/Sound.h"

#include <SDL2/SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "AudioTest.h"
#include "platform/host/GameFiles.h"
#include "support/AudioWriter.h"

namespace talvon {
namespace {

class SoundTest : public test::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    Open(1, 44100);
  }

  // The chunk a started sound plays, as the mixer holds it.
  static const Mix_Chunk* Started(Sound& sound) {
    sound.Start();
    return sound.GetChannel() >= 0 ? Mix_GetChunk(sound.GetChannel()) : nullptr;
  }
};

TEST_F(SoundTest, WavAndRawByNameIgnoringCase) {
  const std::string wav = test::ReadFile(Corpus("wav/sdlmixer-splash.wav"));
  const std::string raw(2205, '\x90');
  const struct {
    const char* name;
    const std::string& contents;
    bool loads;
  } cases[] = {{"hit.wav", wav, true},  {"HIT.WAV", wav, true},  {"hit.raw", raw, true}, {"hit.Raw", raw, true},
               {"hit.mp3", wav, false}, {"hit.ogg", wav, false}, {"hit", wav, false},    {"wav", wav, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Sound::Load(platform_.audio, platform_.files, dir_.Write(c.name, c.contents)) != nullptr, c.loads)
        << c.name;
  }
  EXPECT_NE(Sound::Load(platform_.audio, platform_.files, Corpus("wav/libxmp-blip8.wav")), nullptr);
  // The name decides, not the content: an MP3 named .wav is no WAV.
  EXPECT_EQ(Sound::Load(platform_.audio, platform_.files,
                        dir_.Write("coded.wav", test::ReadFile(Corpus("mp3/splash-cc0-lame.mp3")))),
            nullptr);
}

// 8-bit unsigned mono at 22050 Hz: 22050 bytes last one second, and 0x80 is
// silence.
TEST_F(SoundTest, RawIsEightBitUnsignedMonoAt22050Hz) {
  auto silent = Sound::Load(platform_.audio, platform_.files, dir_.Write("mid.raw", std::string(22050, '\x80')));
  ASSERT_NE(silent, nullptr);
  const Mix_Chunk* chunk = Started(*silent);
  ASSERT_NE(chunk, nullptr);
  const double frames = chunk->alen / 4.0;  // 16-bit stereo at 44100 Hz
  EXPECT_NEAR(frames, 44100, 50);
  const int16_t* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
  EXPECT_TRUE(std::all_of(samples, samples + chunk->alen / 2, [](int16_t s) { return s == 0; }));

  auto loud = Sound::Load(platform_.audio, platform_.files, dir_.Write("top.raw", std::string(2205, '\xff')));
  ASSERT_NE(loud, nullptr);
  chunk = Started(*loud);
  ASSERT_NE(chunk, nullptr);
  EXPECT_GT(reinterpret_cast<const int16_t*>(chunk->abuf)[chunk->alen / 4], 30000);
}

TEST_F(SoundTest, HostileFilesAreRefusedOrReadOnlyAsFarAsTheyGo) {
  std::filesystem::create_directories(dir_ / "folder.wav");
  ASSERT_EQ(mkfifo((dir_ / "pipe.wav").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string contents;
  } refused[] = {
      {"empty.wav", ""},
      {"empty.raw", ""},
      {"text.wav", "RIFF but nothing more"},
      {"nodata.wav", test::WavFile(22050, 1, 0)},
      // One sample a second: converted to the output's rate it would need
      // 44100 times its size.
      {"slow.wav", test::WavWithDataLength(1, 1 << 20, 1 << 20)},
  };
  for (const auto& c : refused)
    EXPECT_EQ(Sound::Load(platform_.audio, platform_.files, dir_.Write(c.name, c.contents)), nullptr) << c.name;
  EXPECT_EQ(Sound::Load(platform_.audio, platform_.files, dir_ / "folder.wav"), nullptr);
  EXPECT_EQ(Sound::Load(platform_.audio, platform_.files, dir_ / "pipe.wav"), nullptr);  // refused, not waited on
  EXPECT_EQ(Sound::Load(platform_.audio, platform_.files, dir_ / "missing.wav"), nullptr);

  // A data chunk that claims 2 GB holds 4410 bytes: those are what plays.
  auto cut = Sound::Load(platform_.audio, platform_.files,
                         dir_.Write("cut.wav", test::WavWithDataLength(22050, 0x7FFFFFF0u, 4410)));
  ASSERT_NE(cut, nullptr);
  const Mix_Chunk* chunk = Started(*cut);
  ASSERT_NE(chunk, nullptr);
  EXPECT_NEAR(chunk->alen / 4.0, 8820, 20);
}

TEST_F(SoundTest, EachStartTakesAFreeChannelAndKeepsIt) {
  auto sound = Sound::Load(platform_.audio, platform_.files, dir_.Write("long.raw", std::string(22050 * 5, '\x10')));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetChannel(), -1);
  sound->Start();
  const int first = sound->GetChannel();
  sound->Start();
  EXPECT_GE(first, 0);
  EXPECT_NE(sound->GetChannel(), first);
  EXPECT_EQ(Mix_Playing(first), 1);
  for (int i = 2; i < 64; ++i) sound->Start();
  EXPECT_EQ(Mix_Playing(-1), 64);
  sound->Start();
  EXPECT_EQ(sound->GetChannel(), -1);  // every channel is busy
  // Released, it stops wherever it plays.
  sound.reset();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundTest, EffectsLoadAndStartWithSoundOff) {
  platform_.audio.Close();
  Open(0);
  auto sound = Sound::Load(platform_.audio, platform_.files, dir_.Write("hit.raw", std::string(22050, '\x10')));
  ASSERT_NE(sound, nullptr);
  sound->Start();
  EXPECT_GE(sound->GetChannel(), 0);
}

TEST_F(SoundTest, NothingLoadsWithoutAudio) {
  platform_.audio.Close();
  EXPECT_EQ(Sound::Load(platform_.audio, platform_.files, dir_.Write("hit.raw", std::string(100, '\x10'))), nullptr);
}

}  // namespace
}  // namespace talvon
