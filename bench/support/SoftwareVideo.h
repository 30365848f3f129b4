// The software video driver (build/dist/system/video/software.so, built by
// the software_driver target) loaded as the runtime loads it, as the screen
// of the benchmark's platform (BenchPlatform.h), on a hidden window under
// SDL's dummy video: the driver the benchmarks draw through. Unloaded again,
// with the window and SDL, when the object goes.
#pragma once

#include <memory>

#include "BenchPlatform.h"
#include "shell/DriverServices.h"

struct SDL_Window;

namespace talvon::bench {

class SoftwareVideo {
 public:
  SoftwareVideo() = default;
  ~SoftwareVideo();
  SoftwareVideo(const SoftwareVideo&) = delete;
  SoftwareVideo& operator=(const SoftwareVideo&) = delete;

  // The driver open at width x height; false, after saying why on stderr,
  // if SDL or the driver cannot be opened. The screen's SwitchResolution
  // reopens it at another size.
  bool Open(int width, int height);

  talvon::Screen& Screen() const { return BenchPlatform().screen; }
  const VideoDriver& Table() const { return Screen().Video(); }

 private:
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<DriverServices> services_;  // made where the driver is found
};

}  // namespace talvon::bench
