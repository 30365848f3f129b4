/*
 * Takes the runtime from its settings file to a running shell and back down. Configure must
 * succeed first, since Start picks the video driver and sets up audio and input from the settings
 * it read. RunShell then runs between Start and Close.
 */
#include "shell/Runtime.h"

#include "platform/host/FileSystem.h"
#include "platform/host/LostDisplay.h"
#include "platform/host/MessageBox.h"
#include "platform/host/Places.h"
#include "platform/host/Process.h"
#include "script/ScriptEngine.h"
#include "shell/Shell.h"

namespace talvon {

// An empty driver name counts as not configured. The configuration program then gets one chance,
// and the file is read again, because the program having run does not prove that it saved a
// driver.
bool Runtime::Configure(const std::string& ini_path) {
  settings_ = ReadEngineSettings(platform_.files, host::SettingsToRead(ini_path));
  if (!settings_.driver.empty()) return true;
  const std::string program = host::ConfigurationProgram();
  const std::string name = host::ConfigurationProgramName();
  host::ShowMessageBox("Talvon configuration not found.\nTalvon will now run " + name);
  if (!host::RunProgramAndWait(program)) {
    host::ShowMessageBox("Could not run " + name);
    return false;
  }
  settings_ = ReadEngineSettings(platform_.files, host::SettingsToRead(ini_path));
  if (settings_.driver.empty()) {
    host::ShowMessageBox("Could not load configuration");
    return false;
  }
  return true;
}

// Once the main window exists, a failing step takes down what came before it, newest first, and
// destroys the window before showing its message. The caller therefore has no window, driver or
// audio to close after false.
bool Runtime::Start() {
  host::Window& window = platform_.window;
  if (!window.StartVideo()) {
    ShowEndingMessage("Error: Could not register the window class");
    return false;
  }
  if (!window.CreateMainWindow()) {
    ShowEndingMessage("Error: Could not create the window");
    return false;
  }
  host::EndRunOnLostDisplay(window.MainWindow(), platform_.pump);
  // A name with a directory part would load a library from anywhere.
  if (!host::IsPlainFileName(settings_.driver)) {
    window.DestroyMainWindow();
    ShowEndingMessage("Error: The video driver '" + settings_.driver +
                      "' in engine.ini is not a file name in system/video");
    return false;
  }
  // Made before the driver loads, which is handed its table. The table points back at this object,
  // so it is a member and must stay in place while the driver is loaded.
  driver_services_ = std::make_unique<DriverServices>(platform_.files, VideoDriverPath(settings_.driver));
  const VideoDriverLoad loaded =
      platform_.screen.Load(window.MainWindow(), settings_.driver, driver_services_->Table());
  if (loaded != VideoDriverLoad::kLoaded) {
    window.DestroyMainWindow();
    ShowEndingMessage(loaded == VideoDriverLoad::kOtherVersion
                          ? "Error: The video driver '" + settings_.driver + "' was built for another version of Talvon"
                          : "Error: Could not initialize video subsystem");
    return false;
  }
  if (!platform_.audio.Init(settings_)) {
    platform_.screen.Unload();
    window.DestroyMainWindow();
    ShowEndingMessage("Error: Could not initialize audio subsystem");
    return false;
  }
  platform_.input.Init(settings_);
  return true;
}

bool Runtime::RunShell(const std::string& game) {
  const ScriptEngineLibrary script_engine;  // outlives the shell
  Shell shell(platform_, ScriptHeapBytes(settings_));
  return shell.Run(game);
}

// Takes things down in the reverse of Start's order, so the driver is unloaded while the window it
// was given still exists.
void Runtime::Close() {
  platform_.input.Close();
  platform_.audio.Close();
  platform_.screen.Unload();
  platform_.window.DestroyMainWindow();
}

}  // namespace talvon
