// What a menu borrows for one execution: a font, a window style and the
// three arrow images.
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
};

}  // namespace talvon
