// The sound output, opened once at start-up and closed at every shutdown
// path. Effects (Sound.h) and music (Music.h) play through it.
#pragma once

#include "platform/EngineSettings.h"

namespace talvon {

// Opens output 0, 1 or 2 (any other value counts as 0). Output 0 is SDL's
// dummy device: effects still load and start, silently, and music does not
// play. Output 1 or 2 is the device SDL chooses; when it can't be opened the
// output falls back to 0 once, so only a failure of output 0 fails.
bool InitAudio(const EngineSettings& settings);
void CloseAudio();

// True when output 1 or 2 is in use.
bool IsSoundOn();

}  // namespace talvon
