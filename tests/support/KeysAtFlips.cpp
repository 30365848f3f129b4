/*
 * Swaps the video table's flip for one that calls the driver's and then taps keys. The replacement
 * is a plain function, so its state is one file-wide script.
 */
#include "support/KeysAtFlips.h"

#include "platform/VideoDriver.h"
#include "support/Events.h"

namespace talvon::test {
namespace {

struct Script {
  KeyBatches batches;
  size_t flips = 0;
  bool ran_out = false;
  FlipScreenFn driver_flip = nullptr;
};

Script script;

bool FlipAndPress() {
  const bool flipped = script.driver_flip();
  if (script.flips < script.batches.size()) {
    for (SDL_Scancode key : script.batches[script.flips]) TapScancode(key);
  } else {
    script.ran_out = true;
    TapScancode(SDL_SCANCODE_ESCAPE);
  }
  ++script.flips;
  return flipped;
}

}  // namespace

void TapScancode(SDL_Scancode key) { TapKey(SDL_GetKeyFromScancode(key), key); }

KeysAtFlips::KeysAtFlips(KeyBatches batches) {
  // Only one object may live at a time: a second would save FlipAndPress as the driver's flip,
  // which would then call itself.
  script = Script{std::move(batches), 0, false, Video.FlipScreen};
  Video.FlipScreen = FlipAndPress;
}

KeysAtFlips::~KeysAtFlips() {
  // A flip function that was replaced in the meantime is left alone.
  if (Video.FlipScreen == FlipAndPress) Video.FlipScreen = script.driver_flip;
}

bool KeysAtFlips::RanOut() const { return script.ran_out; }
int KeysAtFlips::Flips() const { return static_cast<int>(script.flips); }

}  // namespace talvon::test
