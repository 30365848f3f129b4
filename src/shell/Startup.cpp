#include "shell/Startup.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/host/FileSystem.h"
#include "platform/host/MessageBox.h"
#include "platform/host/Process.h"
#include "platform/host/Window.h"
#include "shell/EngineSettings.h"
#include "shell/MessagePump.h"
#include "shell/Shell.h"
#include "shell/Termination.h"

namespace talvon {
namespace {

std::string ExecutableDirectory() {
  const std::string exe = host::ExecutablePath();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

// Reads engine.ini, running the configuration program when it names no
// driver. False (after saying why) when the runtime is still not configured.
bool ReadConfiguration(const std::string& ini_path, EngineSettings& settings) {
  settings = ReadEngineSettings(ini_path);
  if (!settings.driver.empty()) return true;
  host::ShowMessageBox("Talvon configuration not found.\nTalvon will now run config.exe");
  if (!host::RunProgramAndWait("./config")) {
    host::ShowMessageBox("Could not run config.exe");
    return false;
  }
  settings = ReadEngineSettings(ini_path);
  if (settings.driver.empty()) {
    host::ShowMessageBox("Could not load configuration");
    return false;
  }
  return true;
}

// Starts the window, video, audio and input, undoing what was started when a
// step fails.
bool StartPlatform(const EngineSettings& settings) {
  if (!host::RegisterWindowClass()) {
    host::ShowMessageBox("Error: Could not register the window class");
    return false;
  }
  if (!host::CreateMainWindow()) {
    host::ShowMessageBox("Error: Could not create the window");
    return false;
  }
  if (!LoadVideoDriver(host::MainWindow(), settings.driver)) {
    host::DestroyMainWindow();
    host::ShowMessageBox("Error: Could not initialize video subsystem");
    return false;
  }
  if (!InitAudio(settings)) {
    UnloadVideoDriver();
    host::DestroyMainWindow();
    host::ShowMessageBox("Error: Could not initialize audio subsystem");
    return false;
  }
  if (!InitInput(settings)) {
    CloseAudio();
    UnloadVideoDriver();
    host::DestroyMainWindow();
    host::ShowMessageBox("Error: Could not initialize input subsystem");
    return false;
  }
  return true;
}

}  // namespace

int RunStartup(int argc, char** argv) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const std::string directory = ExecutableDirectory();
  host::SetCurrentDirectory(directory);
  // Input keeps a pointer to the settings: they live for the whole run.
  static EngineSettings settings;
  if (!ReadConfiguration(directory + "/engine.ini", settings)) return 0;
  InstallTerminationHandlers();
  if (!StartPlatform(settings)) return 0;
  PumpMessages();
  {
    Shell shell;
    shell.Run(argc, argv);
  }
  PumpMessages();
  CloseInput();
  CloseAudio();
  UnloadVideoDriver();
  host::DestroyMainWindow();
  return 0;
}

}  // namespace talvon
