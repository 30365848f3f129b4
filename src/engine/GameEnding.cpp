#include "engine/GameEnding.h"

namespace talvon {

void GameEnding::ExitMessage(const std::string& message) {
  message_ = message;
  requested_ = true;
  own_message_ = false;
}

void GameEnding::GameExitMessage(const std::string& message) {
  ExitMessage(message);
  own_message_ = true;
}

// Exit and Escape end a map, after which the game may run one again, and a
// failure the script went on after ends nothing by itself; the script's own
// ExitMessage ends the game.
bool GameEnding::Resume() {
  if (requested_ && own_message_ && !message_.empty()) return false;
  requested_ = false;
  return true;
}

}  // namespace talvon
