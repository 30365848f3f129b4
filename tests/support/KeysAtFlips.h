// Presses keys while a loop of the runtime runs in the test's own process:
// the recording driver taps the n-th batch of keys (each key down, then up)
// right after its n-th flip. When the batches run out, Escape is tapped at
// every flip, so that a loop waiting for more keys still ends; RanOut()
// tells the test it happened.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "support/RecordingDriver.h"

namespace talvon::test {

using KeyBatches = std::vector<std::vector<SDL_Scancode>>;

class KeysAtFlips {
 public:
  explicit KeysAtFlips(KeyBatches batches);  // the recording driver must be loaded
  ~KeysAtFlips();                            // the driver taps no more
  KeysAtFlips(const KeysAtFlips&) = delete;
  KeysAtFlips& operator=(const KeysAtFlips&) = delete;

  bool RanOut() const;
  int Flips() const;

 private:
  RecordingDriver driver_;
};

// Taps one key now (down, then up), as a player's press.
void TapScancode(SDL_Scancode key);

}  // namespace talvon::test
