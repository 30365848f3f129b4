/*
 * Reads the system resource names from system.ini once, at construction, then runs games on the
 * shared platform: the one given, or those picked in the browser in turn. Both ways go through
 * PlayGame, which makes a GameEngine for that game alone, while the platform, the system paths and
 * the script host last from game to game.
 */
#include "shell/Shell.h"

#include "engine/GameEngine.h"
#include "platform/ConfigFile.h"
#include "platform/Input.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon {
namespace {

// system.ini names are read into 512-byte buffers.
constexpr size_t kNameSize = 512;

std::string ReadSystemName(const host::GameFiles& files, const char* key) {
  std::string value;
  ReadConfigString(files, "system.ini", "", key, value, kNameSize, "unknown");
  return value;
}

}  // namespace

Shell::Shell(Platform& platform, size_t script_heap_bytes)
    : platform_(platform), scripts_(platform, script_heap_bytes) {
  // Until Leave, the system directory must stay current: system.ini is read by its bare name, and
  // GetCurrentDirectory supplies the prefix of the paths.
  platform_.directories.Enter("system");
  intro_image_ = ReadSystemName(platform_.files, "IntroImage");
  intro_sound_ = ReadSystemName(platform_.files, "IntroSound");
  const std::string font = ReadSystemName(platform_.files, "Font");
  const std::string window_style = ReadSystemName(platform_.files, "WindowStyle");
  const std::string arrow = ReadSystemName(platform_.files, "Arrow");
  const std::string up_arrow = ReadSystemName(platform_.files, "UpArrow");
  const std::string down_arrow = ReadSystemName(platform_.files, "DownArrow");
  // The whole directory: cut short, it would name another one.
  const std::string directory = host::GetCurrentDirectory() + "/";
  platform_.files.SetSystemDirectory(directory);
  system_paths_ = SystemPaths{directory + font, directory + window_style, directory + arrow, directory + up_arrow,
                              directory + down_arrow};
  platform_.directories.Leave();
}

bool Shell::Run(const std::string& game) {
  if (!game.empty()) return PlayGame(game);
  ShowIntro();
  // PlayGame stands left of && so that a game still runs after an earlier one ended badly; the
  // other way round, the short circuit would skip it.
  bool ended_well = true;
  std::string directory;
  while (ChooseGame(directory)) ended_well = PlayGame(directory) && ended_well;
  return ended_well;
}

bool Shell::PlayGame(const std::string& directory) {
  bool ended_well;
  {
    // The block destroys the engine before the key queue is cleared.
    GameEngine engine(platform_, system_paths_, scripts_);
    ended_well = engine.RunGame(directory);
  }
  platform_.input.ClearKeyQueue();  // keys pressed during the game must not reach the menu
  return ended_well;
}

}  // namespace talvon
