// What a menu borrows for one execution: a font, a window style and the
// three arrow images, and whether the game's menus wrap; and where the
// system's own ones are, as system.ini names them.
#pragma once

#include <string>

#include "platform/VideoDriverInterface.h"

namespace talvon {

class Font;
class WindowStyle;

struct SystemObjects {
  Font* font = nullptr;
  WindowStyle* window_style = nullptr;
  ImageHandle arrow = nullptr;
  ImageHandle up_arrow = nullptr;
  ImageHandle down_arrow = nullptr;
  bool wrap = false;  // a game's menu_wrap; the browser's list never wraps
};

// Full paths of the system font, window style and arrows, which the game
// browser and every game load.
struct SystemPaths {
  std::string font;
  std::string window_style;
  std::string arrow;
  std::string up_arrow;
  std::string down_arrow;
};

}  // namespace talvon
