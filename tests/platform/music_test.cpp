// Music: the kind by name, what plays and loops, the sound-on switch, the
// MIDI restart on the end-of-song notification, and files that must be refused.
#include "platform/Music.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <filesystem>

#include "AudioTest.h"
#include "platform/MessagePump.h"
#include "platform/Sound.h"
#include "platform/host/GameFiles.h"
#include "support/AudioWriter.h"

namespace talvon {
namespace {

class MusicTest : public test::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    Open(1);
  }

  std::string Copy(const std::string& corpus_name, const std::string& as) {
    return dir_.Write(as, test::ReadFile(Corpus(corpus_name)));
  }

  // Waits until a message is queued (the end of a song: nothing else comes
  // in these tests) or the time is up; pumps nothing.
  bool WaitForNotification(int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 5) {
      if (platform_.window.EventPending()) return true;
      SDL_Delay(5);
    }
    return false;
  }

  static bool StillPlayingAfter(int milliseconds) {
    SDL_Delay(milliseconds);
    return Mix_PlayingMusic() == 1;
  }
};

TEST_F(MusicTest, KindByNameIgnoringCase) {
  const struct {
    const char* corpus;
    const char* as;
    MusicKind kind;
  } cases[] = {
      {"midi/test-c-major-scale.mid", "song.MID", MusicKind::kMidi},
      {"midi/test-c-major-scale.mid", "song.midi", MusicKind::kMidi},
      {"mod/openmpt-test.xm", "song.xm", MusicKind::kModule},
      {"mod/openmpt-test.mod", "song.Mod", MusicKind::kModule},
      {"mod/openmpt-test.s3m", "song.s3m", MusicKind::kModule},
      {"mod/libxmp-test.it", "song.IT", MusicKind::kModule},
      {"wav/sdlmixer-splash.wav", "song.wav", MusicKind::kWavStream},
      {"ogg/splash-cc0-oggenc.ogg", "song.ogg", MusicKind::kStream},
      {"mp3/splash-cc0-lame.mp3", "song.mp3", MusicKind::kStream},
      // Any other name is a stream of whatever kind its content is.
      {"mp3/splash-cc0-lame.mp3", "song.ogg", MusicKind::kStream},
      {"ogg/freedesktop-bell.ogg", "song", MusicKind::kStream},
      {"wav/sdlmixer-splash.wav", "song.bgm", MusicKind::kStream},
  };
  for (const auto& c : cases) {
    auto music = Music::Load(platform_.music, platform_.files, Copy(c.corpus, c.as));
    ASSERT_NE(music, nullptr) << c.as;
    EXPECT_EQ(music->GetKind(), c.kind) << c.as;
    EXPECT_FALSE(music->IsPlaying()) << c.as;
  }
}

TEST_F(MusicTest, RefusesWhatItCannotPlay) {
  std::filesystem::create_directories(dir_ / "folder.ogg");
  const std::string module = test::ReadFile(Corpus("mod/openmpt-test.mod"));
  const struct {
    const char* name;
    std::string contents;
  } cases[] = {
      {"empty.mid", ""},
      {"empty.ogg", ""},
      {"empty.xm", ""},
      {"empty.wav", ""},
      {"ogg.mid", test::ReadFile(Corpus("ogg/splash-cc0-oggenc.ogg"))},
      {"header-only.mid", std::string("MThd\0\0\0\6\0\0\0\1\1\xe0", 14)},
      {"no-tracks.mid", std::string("MThd\0\0\0\6\0\1\0\0\1\xe0MTrk\0\0\0\0", 22)},
      {"format-3.mid", std::string("MThd\0\0\0\6\0\3\0\1\1\xe0MTrk\0\0\0\4\0\xff\x2f\0", 26)},
      // A module under a stream's name: taken for music by content, it is not a stream.
      {"module.ogg", module},
      {"text.mp3", "not music at all, only some words of text"},
      {"module.wav", module},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Music::Load(platform_.music, platform_.files, dir_.Write(c.name, c.contents)), nullptr) << c.name;
  EXPECT_EQ(Music::Load(platform_.music, platform_.files, dir_ / "folder.ogg"), nullptr);
  EXPECT_EQ(Music::Load(platform_.music, platform_.files, dir_ / "missing.ogg"), nullptr);
}

TEST_F(MusicTest, MalformedCorpusFilesAreRefused) {
  for (const auto& entry : std::filesystem::directory_iterator(Corpus("mod/malformed"))) {
    EXPECT_EQ(Music::Load(platform_.music, platform_.files, entry.path().string()), nullptr) << entry.path();
  }
  for (const char* name : {"test-empty-file.mid", "test-not-a-midi-file.mid"}) {
    EXPECT_EQ(Music::Load(platform_.music, platform_.files, Corpus(std::string("midi/") + name)), nullptr) << name;
  }
}

// Damaged but recognisable songs may load or not; none may crash while it plays.
TEST_F(MusicTest, DamagedMidiSongsPlayWithoutHarm) {
  for (const char* name : {"test-corrupt-file-extra-byte.mid", "test-corrupt-file-missing-byte.mid",
                           "test-non-midi-track.mid", "test-empty.mid"}) {
    auto music = Music::Load(platform_.music, platform_.files, Corpus(std::string("midi/") + name));
    if (!music) continue;
    music->Play();
    SDL_Delay(50);
    platform_.pump.PumpMessages();
  }
}

TEST_F(MusicTest, PlayAndStop) {
  for (const char* corpus : {"midi/test-c-major-scale.mid", "mod/openmpt-test.xm", "ogg/splash-cc0-oggenc.ogg"}) {
    auto music = Music::Load(platform_.music, platform_.files, Corpus(corpus));
    ASSERT_NE(music, nullptr) << corpus;
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1) << corpus;
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0) << corpus;
    music->Play();
    music.reset();  // freed, it stops
    EXPECT_EQ(Mix_PlayingMusic(), 0) << corpus;
  }
}

TEST_F(MusicTest, WithSoundOffPlayAndStopDoNothing) {
  platform_.audio.Close();
  Open(0);
  auto music = Music::Load(platform_.music, platform_.files, Corpus("ogg/splash-cc0-oggenc.ogg"));
  ASSERT_NE(music, nullptr);
  music->Play();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
}

TEST_F(MusicTest, OneMidiSongIsOpenAtATime) {
  const std::string path = Corpus("midi/test-c-major-scale.mid");
  auto first = Music::Load(platform_.music, platform_.files, path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Music::Load(platform_.music, platform_.files, path), nullptr);
  EXPECT_NE(Music::Load(platform_.music, platform_.files, Corpus("ogg/splash-cc0-oggenc.ogg")),
            nullptr);  // other kinds are not held up
  first.reset();
  EXPECT_NE(Music::Load(platform_.music, platform_.files, path), nullptr);
}

// The end of the song is notified through the message queue when it has
// played for its length, and each notification the message pump handles
// starts it again, to be notified again.
TEST_F(MusicTest, MidiStartsAgainOnEachEndOfSongNotification) {
  auto music = Music::Load(platform_.music, platform_.files, dir_.Write("short.mid", test::MidiNote(150)));
  ASSERT_NE(music, nullptr);
  music->Play();
  for (int round = 0; round < 2; ++round) {
    const Uint32 started = SDL_GetTicks();
    ASSERT_TRUE(WaitForNotification(2000)) << round;
    // Not before the song's length, and long before the synthesiser's own
    // end, seconds later.
    const Uint32 waited = SDL_GetTicks() - started;
    EXPECT_GE(waited, 140u) << round;
    EXPECT_LT(waited, 1500u) << round;
    platform_.pump.PumpMessages();
    EXPECT_FALSE(platform_.window.EventPending());
    EXPECT_EQ(Mix_PlayingMusic(), 1) << round;
  }
  // Stopped, its end is never notified.
  music->Stop();
  EXPECT_FALSE(WaitForNotification(400));
}

// A notification queued for a song that no longer plays changes nothing:
// one the song had given before it was stopped, or before a stream took
// its place.
TEST_F(MusicTest, ANotificationWithoutAPlayingMidiSongChangesNothing) {
  auto midi = Music::Load(platform_.music, platform_.files, dir_.Write("song.mid", test::MidiNote(150)));
  ASSERT_NE(midi, nullptr);
  midi->Play();
  ASSERT_TRUE(WaitForNotification(2000));
  midi->Stop();
  platform_.pump.PumpMessages();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  auto stream = Music::Load(platform_.music, platform_.files, dir_.Write("tone.ogg", test::WavFile(22050, 1, 2000)));
  ASSERT_NE(stream, nullptr);
  midi->Play();
  ASSERT_TRUE(WaitForNotification(2000));
  stream->Play();
  platform_.pump.PumpMessages();
  EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_WAV);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(MusicTest, ModulesAndStreamsLoopByThemselves) {
  const struct {
    const char* name;
    std::string contents;
  } songs[] = {{"tone.wav", test::WavFile(22050, 2, 50)},
               {"tone.ogg", test::WavFile(22050, 2, 50)},
               {"song.mod", test::ReadFile(Corpus("mod/openmpt-test.mod"))}};
  for (const auto& song : songs) {
    auto music = Music::Load(platform_.music, platform_.files, dir_.Write(song.name, song.contents));
    ASSERT_NE(music, nullptr) << song.name;
    music->Play();
    EXPECT_TRUE(StillPlayingAfter(300)) << song.name;
  }
}

}  // namespace
}  // namespace talvon
