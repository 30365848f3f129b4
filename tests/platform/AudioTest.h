// Shared fixture of the audio tests: SDL's event queue (the end of a MIDI
// song is notified through it), audio opened on an output of the test's
// choice and closed after it, the corpus files and a directory for others.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Audio.h"
#include "platform/EngineSettings.h"
#include "platform/host/Window.h"
#include "support/TempDir.h"

namespace talvon::test {

class AudioTest : public testing::Test {
 protected:
  // Messages other tests left queued would stand before the notifications.
  void SetUp() override {
    ASSERT_TRUE(host::StartVideo());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { CloseAudio(); }

  static void Open(int output, int rate = 22050) {
    EngineSettings settings;
    settings.output_driver = output;
    settings.bit_rate = rate;
    ASSERT_TRUE(InitAudio(settings));
  }

  static std::string Corpus(const std::string& name) { return std::string(TALVON_TEST_DATA) + "/audio/" + name; }

  TempDir dir_;
};

}  // namespace talvon::test
