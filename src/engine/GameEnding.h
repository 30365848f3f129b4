// The game's end as the map engine needs it beyond the EngineInterface:
// the game engine implements it for the map engine it holds.
#pragma once

namespace talvon {

class GameEnding {
 public:
  // Clears the end requested so far, so that a map plays on; a failure's
  // message stays, to be shown when the game ends. False, with nothing
  // cleared, while the game ends with its script's own message.
  virtual bool Resume() = 0;
  // Whether a message waits to be shown when the game ends.
  virtual bool HasMessage() const = 0;
  // Requests the end of the game, keeping the message given before, if any.
  virtual void RequestEnd() = 0;

 protected:
  ~GameEnding() = default;
};

}  // namespace talvon
