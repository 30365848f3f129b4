/*
 * Presses one batch of keys after each flip of the driver. Constructing the object resets the
 * shared script and hooks the callback in; the destructor unhooks it.
 */
#include "support/KeysAtFlips.h"

#include "support/Events.h"

namespace talvon::test {
namespace {

struct Script {
  KeyBatches batches;
  size_t flips = 0;
  bool ran_out = false;
};

Script script;

void PressAfterFlip() {
  if (script.flips < script.batches.size()) {
    for (SDL_Scancode key : script.batches[script.flips]) TapScancode(key);
  } else {
    // With two batches, the third flip and each later one tap Escape instead.
    script.ran_out = true;
    TapScancode(SDL_SCANCODE_ESCAPE);
  }
  ++script.flips;
}

}  // namespace

void TapScancode(SDL_Scancode key) { TapKey(SDL_GetKeyFromScancode(key), key); }

KeysAtFlips::KeysAtFlips(KeyBatches batches) {
  script = Script{std::move(batches), 0, false};
  driver_.CallAfterFlips(PressAfterFlip);
}

KeysAtFlips::~KeysAtFlips() { driver_.CallAfterFlips(nullptr); }

bool KeysAtFlips::RanOut() const { return script.ran_out; }
int KeysAtFlips::Flips() const { return static_cast<int>(script.flips); }

}  // namespace talvon::test
