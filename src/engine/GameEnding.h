// How a game ends: the end requested, the message it ends with and
// whose it is. The game engine keeps one for its game, and the map engine
// reads and resumes it between its loops.
#pragma once

#include <string>

namespace talvon {

class GameEnding {
 public:
  // The end without a message, dropping any given before.
  void Exit() { ExitMessage(""); }
  // The end with a message of the runtime (an error).
  void ExitMessage(const std::string& message);
  // The end with the game's own message, as its script chose.
  void GameExitMessage(const std::string& message);
  // Requests the end of the game, keeping the message given before, if any.
  void RequestEnd() { requested_ = true; }

  bool IsRequested() const { return requested_; }
  // Whether a message waits to be shown when the game ends.
  bool HasMessage() const { return !message_.empty(); }
  // Held whole, however long.
  const std::string& Message() const { return message_; }
  // The message is the game's own (GameExitMessage).
  bool IsOwnMessage() const { return own_message_; }

  // Clears the end requested so far, so that a map plays on; a failure's
  // message stays, to be shown when the game ends. False, with nothing
  // cleared, while the game ends with its script's own message.
  bool Resume();
  // Nothing is requested any more; the message stays.
  void ClearRequest() { requested_ = false; }

 private:
  bool requested_ = false;
  std::string message_;
  bool own_message_ = false;
};

}  // namespace talvon
