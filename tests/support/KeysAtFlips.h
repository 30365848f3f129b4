// Presses keys while a loop of the runtime runs in the test's own process:
// replaces the loaded video table's FlipScreen so that right after the n-th
// flip the n-th batch of keys is tapped (each key down, then up). When the
// batches run out, Escape is tapped at every flip, so that a loop waiting for
// more keys still ends; RanOut() tells the test it happened.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

namespace talvon::test {

using KeyBatches = std::vector<std::vector<SDL_Scancode>>;

class KeysAtFlips {
 public:
  explicit KeysAtFlips(KeyBatches batches);  // talvon::Video must be filled
  ~KeysAtFlips();                            // puts the driver's FlipScreen back
  KeysAtFlips(const KeysAtFlips&) = delete;
  KeysAtFlips& operator=(const KeysAtFlips&) = delete;

  bool RanOut() const;
  int Flips() const;
};

// Taps one key now (down, then up), as a player's press.
void TapScancode(SDL_Scancode key);

}  // namespace talvon::test
