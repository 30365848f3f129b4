// The game's music and its four sound slots, as ChangeMusic and PlaySound
// fill them.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameEngine.h"
#include "platform/Audio.h"
#include "platform/Platform.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Window.h"
#include "script/ScriptContext.h"
#include "support/AudioWriter.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

class GameAudio : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform_.window.StartVideo());
    ASSERT_TRUE(platform_.audio.Init(EngineSettings{}));
    start_ = host::GetCurrentDirectory();
    ASSERT_TRUE(host::SetCurrentDirectory(dir_.Path()));
    engine_ = std::make_unique<GameEngine>(platform_, system_, scripts_);
  }
  void TearDown() override {
    engine_.reset();
    platform_.audio.Close();
    host::SetCurrentDirectory(start_);
  }

  test::TempDir dir_;
  std::string start_;
  Platform platform_;
  ScriptHost scripts_{platform_};
  const SystemPaths system_;  // no system files: these calls load none
  std::unique_ptr<GameEngine> engine_;
};

// Sounds of two seconds: all still play when the next call is checked.
TEST_F(GameAudio, PlaySoundFillsTheFourSlotsInTurn) {
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    dir_.Write(std::string("sounds/") + name + ".raw", std::string(44100, '\x20'));
  }
  const struct {
    const char* name;
    int playing;
  } steps[] = {
      {"a.raw", 1}, {"b.raw", 2},       {"c.raw", 3},
      {"d.raw", 4}, {"missing.raw", 3},  // slot 0 released and left empty; the next slot stays 0
      {"e.raw", 4},                      // into the empty slot 0
      {"F.RAW", 4},                      // slot 1: b is released
      {"", 0},                           // all four released
      {"g.raw", 1}, {"h.raw", 2},
  };
  for (const auto& step : steps) {
    engine_->PlaySound(step.name);
    EXPECT_EQ(Mix_Playing(-1), step.playing) << step.name;
  }
  EXPECT_EQ(engine_->GetExitText(), "Error: Could not load sound effect 'missing.raw'");
}

TEST_F(GameAudio, ChangeMusicReplacesStopsOrReports) {
  dir_.Write("music/town.mid", test::MidiNote(5000));
  dir_.Write("music/castle.mid", test::MidiNote(5000));
  dir_.Write("music/field.wav", test::WavFile(22050, 2, 1000));
  engine_->ChangeMusic("town.mid");
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // The old song is released before the next loads: there is one MIDI sequencer.
  engine_->ChangeMusic("Castle.MID");
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  engine_->ChangeMusic("field.wav");
  EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_WAV);
  engine_->ChangeMusic("");
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_FALSE(engine_->IsExiting());

  engine_->ChangeMusic("field.wav");
  engine_->ChangeMusic("missing.ogg");
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(engine_->GetExitText(), "Error: Could not load song 'missing.ogg'");
}

}  // namespace
}  // namespace talvon
