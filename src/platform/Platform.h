// The platform's parts, made together and wired to each other, for one run
// of the runtime (the shell's Runtime owns one) or one test. Each part gets
// the parts it works with as references when it is made; members are made
// in the order they are listed.
#pragma once

#include "platform/Directories.h"
#include "platform/RunOptions.h"
#include "platform/host/GameFiles.h"

namespace talvon {

struct Platform {
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  host::GameFiles files;
  DirectoryStack directories;
  RunOptions options;  // the command line's, set once at start-up
};

}  // namespace talvon
