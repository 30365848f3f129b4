#include "platform/Audio.h"

namespace talvon {

// Sound and music are not built yet: starting audio succeeds with nothing
// behind it, and there is no song whose end could be notified.
bool InitAudio(const EngineSettings& settings) {
  (void)settings;
  return true;
}

void CloseAudio() {}

void OnMusicEnded() {}

}  // namespace talvon
