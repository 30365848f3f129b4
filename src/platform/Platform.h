// The platform's parts, made together and wired to each other, for one run
// of the runtime (the shell's Runtime owns one) or one test. Each part gets
// the parts it works with as references when it is made; members are made
// in the order they are listed, and the parts above the message pump hold
// it before it is made, using it only once the platform is whole.
#pragma once

#include "platform/Audio.h"
#include "platform/Directories.h"
#include "platform/DueWork.h"
#include "platform/FrameCapture.h"
#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/MessagePump.h"
#include "platform/Music.h"
#include "platform/RunOptions.h"
#include "platform/Screen.h"
#include "platform/host/Clock.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Window.h"

namespace talvon {

struct Platform {
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  host::Clock clock;
  host::Window window{clock};
  host::GameFiles files;
  DirectoryStack directories;
  RunOptions options;  // the command line's, set once at start-up
  DueWork due_work{clock};
  FrameCaptures captures;
  Audio audio;
  MusicPlayer music{audio, [this] { pump.PumpMessages(); }};
  InputRecording recording{clock, pump};
  Input input{clock, window, recording, due_work, pump};
  Screen screen{clock, pump, captures, recording, input, due_work};
  MessagePump pump{window, input, recording, music, audio, screen};
};

}  // namespace talvon
