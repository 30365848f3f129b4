// One run of the runtime and what it owns: the platform's parts (the
// window, the screen and the loaded driver, input with its recording and
// replay, audio and music, the game's files, the message pump and its hooks,
// the clock, the run's options, frame captures, the directory stack),
// engine.ini's settings and the video driver's services. The start-up
// (Startup.cpp) makes it, configures and starts it, runs the shell on it and
// closes it.
#pragma once

#include <memory>
#include <string>

#include "platform/EngineSettings.h"
#include "platform/Platform.h"
#include "shell/DriverServices.h"

namespace talvon {

class Runtime {
 public:
  Runtime() = default;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Platform& GetPlatform() { return platform_; }
  EngineSettings& Settings() { return settings_; }

  // Reads the runtime's engine.ini (the player's copy first), running the
  // configuration program when it names no driver. False (after saying why)
  // when the runtime is still not configured.
  bool Configure(const std::string& ini_path);

  // Starts the window, the video driver the settings name, audio and input,
  // undoing what was started when a step fails (after saying why).
  bool Start();

  // Runs the game at a path, or the browser, in a shell of its own; false
  // when a game ended with a message of the runtime (an error).
  bool RunShell(const std::string& game);

  // Closes input, audio, the driver and the window, the reverse of Start.
  void Close();

 private:
  // Made before the platform, and so gone after it: input keeps a pointer
  // to the settings, and the driver keeps its services until it is unloaded.
  EngineSettings settings_;
  std::unique_ptr<DriverServices> driver_services_;  // made once the settings name the driver
  Platform platform_;
};

}  // namespace talvon
