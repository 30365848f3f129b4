/*
 * Reports a message on standard error and, where a display seems usable, in an SDL box as well.
 */
#include "platform/host/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/Terminal.h"

namespace talvon::host {
namespace {

bool HasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
  // SDL names no current driver until its video is initialised; the environment then tells whether
  // a windowless one was asked for.
  const char* hint = std::getenv("SDL_VIDEODRIVER");
  if (hint && (std::strcmp(hint, "dummy") == 0 || std::strcmp(hint, "offscreen") == 0)) return false;
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

void WriteMessage(const std::string& text, const std::string& caption) {
  PrintForTerminal(stderr, caption + ": " + text + "\n");
}

void ShowMessageBox(const std::string& text, const std::string& caption) {
  // Written first, so the text is already out while the box waits.
  WriteMessage(text, caption);
  if (HasDisplay()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace talvon::host
