// Shared fixture of the audio tests: a platform, SDL's event queue (the end
// of a MIDI song is notified through it), the platform's audio opened on an
// output of the test's choice, the corpus files and a directory for others.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/EngineSettings.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace talvon::test {

class AudioTest : public testing::Test {
 protected:
  // Messages other tests left queued would stand before the notifications.
  void SetUp() override {
    ASSERT_TRUE(platform_.window.StartVideo());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { platform_.audio.Close(); }

  void Open(int output, int rate = 22050) {
    EngineSettings settings;
    settings.output_driver = output;
    settings.bit_rate = rate;
    ASSERT_TRUE(platform_.audio.Init(settings));
  }

  static std::string Corpus(const std::string& name) { return std::string(TALVON_TEST_DATA) + "/audio/" + name; }

  Platform platform_;
  TempDir dir_;
};

}  // namespace talvon::test
