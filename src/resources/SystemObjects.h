// What a menu borrows for one execution: a font, a window style and the
// three arrow images, and whether the game's menus wrap.
#pragma once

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

}  // namespace talvon
