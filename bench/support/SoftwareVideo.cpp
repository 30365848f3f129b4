/*
 * Brings up SDL, a hidden window and the software driver in that order, and takes them down in
 * reverse. Open may stop at any step, and the destructor releases what was reached.
 */
#include "SoftwareVideo.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "BenchPlatform.h"
#include "platform/Directories.h"
#include "platform/Screen.h"

namespace talvon::bench {

SoftwareVideo::~SoftwareVideo() {
  // The driver goes before its window, and services_, being a member, is destroyed only after this
  // body, so its table outlasts the driver.
  Screen().Unload();
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

bool SoftwareVideo::Open(int width, int height) {
  // The final 0 keeps an SDL_VIDEODRIVER already set in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  sdl_started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!sdl_started_) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return false;
  }
  window_ = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN);
  // The runtime finds the driver below its working directory.
  bool loaded = false;
  DirectoryStack directories;
  if (window_ && directories.Enter(TALVON_DIST)) {
    services_ = std::make_unique<DriverServices>(BenchPlatform().files, VideoDriverPath("software.so"));
    loaded = Screen().Load(window_, "software.so", services_->Table()) == VideoDriverLoad::kLoaded;
    directories.Leave();
  }
  if (!loaded) {
    std::fprintf(stderr, "cannot load %s/system/video/software.so (build the software_driver target)\n", TALVON_DIST);
    return false;
  }
  Screen().SwitchResolution(width, height);  // the driver opens at 320 x 240
  return true;
}

}  // namespace talvon::bench
