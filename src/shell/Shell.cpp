#include "shell/Shell.h"

#include "engine/GameEngine.h"
#include "platform/ConfigFile.h"
#include "platform/Directories.h"
#include "platform/Input.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon {
namespace {

// system.ini names are read into 512-byte buffers.
constexpr size_t kNameSize = 512;

std::string ReadSystemName(const char* key) {
  std::string value;
  ReadConfigString("system.ini", "", key, value, kNameSize, "unknown");
  return value;
}

}  // namespace

Shell::Shell(size_t script_heap_bytes) : scripts_(script_heap_bytes) {
  EnterDirectory("system");
  intro_image_ = ReadSystemName("IntroImage");
  intro_sound_ = ReadSystemName("IntroSound");
  const std::string font = ReadSystemName("Font");
  const std::string window_style = ReadSystemName("WindowStyle");
  const std::string arrow = ReadSystemName("Arrow");
  const std::string up_arrow = ReadSystemName("UpArrow");
  const std::string down_arrow = ReadSystemName("DownArrow");
  // The whole directory: cut short, it would name another one.
  const std::string directory = host::GetCurrentDirectory() + "/";
  host::SetSystemDirectory(directory);
  system_paths_ = SystemPaths{directory + font, directory + window_style, directory + arrow, directory + up_arrow,
                              directory + down_arrow};
  LeaveDirectory();
}

bool Shell::Run(const std::string& game) {
  if (!game.empty()) return PlayGame(game);
  ShowIntro();
  bool ended_well = true;
  std::string directory;
  while (ChooseGame(directory)) ended_well = PlayGame(directory) && ended_well;
  return ended_well;
}

bool Shell::PlayGame(const std::string& directory) {
  bool ended_well;
  {
    GameEngine engine(system_paths_, scripts_);
    ended_well = engine.RunGame(directory);
  }
  ClearKeyQueue();  // keys pressed during the game must not reach the menu
  return ended_well;
}

}  // namespace talvon
