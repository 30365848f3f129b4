// Sound effects and music.
#pragma once

#include "shell/EngineSettings.h"

namespace talvon {

bool InitAudio(const EngineSettings& settings);
void CloseAudio();

// The window procedure's handler of the end-of-song notification.
void OnMusicEnded();

}  // namespace talvon
