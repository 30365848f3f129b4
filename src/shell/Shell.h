// Runs games: the one named after -game, or each one chosen in the browser
// until the user leaves it. Knows the system resources named in system.ini.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resources/SystemObjects.h"

namespace talvon {

struct GameEntry {
  std::string directory;  // under games
  std::string name;       // the name key of its game.inf
};

class Shell {
 public:
  Shell();  // reads system/system.ini
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  void Run(int argc, char** argv);
  void PlayGame(const std::string& directory);

  // Full paths of the system resources every game loads.
  const std::string& GetFontPath() const { return font_path_; }
  const std::string& GetWindowStylePath() const { return window_style_path_; }
  const std::string& GetArrowPath() const { return arrow_path_; }
  const std::string& GetUpArrowPath() const { return up_arrow_path_; }
  const std::string& GetDownArrowPath() const { return down_arrow_path_; }

  // The games of the working directory (games): directories not beginning
  // with a dot whose game.inf has a name, sorted by name ignoring case.
  static std::vector<GameEntry> ListGames();

 private:
  void ShowIntro();
  bool ChooseGame(std::string& directory);

  std::string font_path_;
  std::string window_style_path_;
  std::string arrow_path_;
  std::string up_arrow_path_;
  std::string down_arrow_path_;
  std::string intro_image_;
  std::string intro_sound_;
  SystemObjects system_objects_;
};

// Compares upper-cased copies byte by byte: negative, 0 or positive.
int CompareNoCase(const std::string& a, const std::string& b);

}  // namespace talvon
