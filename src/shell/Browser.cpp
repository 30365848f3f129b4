// The game browser's screens.
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/host/Clock.h"
#include "platform/host/Window.h"
#include "resources/Font.h"
#include "shell/MessagePump.h"
#include "shell/Shell.h"

namespace talvon {
namespace {

// Redraws a still screen until a key is queued, then takes that key.
template <typename Draw>
void ShowUntilKey(Draw draw) {
  while (!AreKeysLeft()) {
    ClearScreen();
    draw();
    Flip();
    host::WaitForMessage(15);  // the picture only changes when a key comes
  }
  GetKey();
}

}  // namespace

// The intro's image and sound come with the browser's resources; until then
// there is nothing to show.
void Shell::ShowIntro() {}

// Until menus exist the browser lists the games it found and runs none: a
// key ends it.
bool Shell::ChooseGame(std::string& directory) {
  directory.clear();
  Font font;
  if (!font.Load(font_path_)) FatalError("Error: Could not load system font");
  const std::vector<GameEntry> games = ListGames();
  if (games.empty()) {
    ShowUntilKey([&] { font.DrawText(8, 8, "Error: No games detected"); });
    return false;
  }
  ShowUntilKey([&] {
    font.SetColor(RGBA{255, 0, 0, 255});
    font.DrawText(8, 8, "Talvon");
    font.SetColor(kOpaqueWhite);
    for (size_t i = 0; i < games.size() && i < 10; ++i)
      font.DrawText(16, 64 + 16 * static_cast<int>(i), games[i].name);
  });
  return false;
}

}  // namespace talvon
