// Runs games: the one named after -game, or each one chosen in the browser
// until the user leaves it. Knows the system resources named in system.ini.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "resources/Font.h"
#include "resources/SystemObjects.h"
#include "resources/WindowStyle.h"
#include "script/ScriptEngine.h"

namespace talvon {

struct GameEntry {
  std::string directory;  // the game's path
  std::string name;       // the name key of its game.inf
};

class Shell {
 public:
  // Reads system/system.ini; the games run on the platform, their scripts
  // held to the heap limit.
  explicit Shell(Platform& platform, size_t script_heap_bytes = kDefaultScriptHeapBytes);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Runs the game at a path and returns, or with none shows the intro and the
  // browser until the user leaves it. False when a game ended with a message
  // of the runtime (an error) rather than as it chose.
  bool Run(const std::string& game);
  bool PlayGame(const std::string& directory);

  // Full paths of the system resources every game loads.
  const SystemPaths& GetSystemPaths() const { return system_paths_; }

  // The games of the given directories: directories not beginning with a dot
  // whose game.inf has a name, sorted by name ignoring case; of two games of
  // one name, the one of the earlier directory comes first.
  static std::vector<GameEntry> ListGames(host::GameFiles& files, const std::vector<std::string>& game_directories);

 private:
  // The browser (Browser.cpp): the intro once, then the list after every game.
  void ShowIntro();
  bool ChooseGame(std::string& directory);
  // The system font, window style and arrows, loaded anew for each showing of
  // the list; a file that can't be loaded ends the runtime.
  void LoadSystemObjects();
  void FreeSystemObjects();

  Platform& platform_;
  SystemPaths system_paths_;
  ScriptHost scripts_;  // how each game makes its scripts
  std::string intro_image_;
  std::string intro_sound_;
  std::unique_ptr<Font> system_font_;
  std::unique_ptr<WindowStyle> system_window_style_;
  SystemObjects system_objects_;  // points at the two above and owns the arrows while loaded
};

// Compares upper-cased copies byte by byte: negative, 0 or positive.
int CompareNoCase(const std::string& a, const std::string& b);

}  // namespace talvon
