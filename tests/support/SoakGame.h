// A map game that does everything a long game does, many times over: inside
// the map engine it changes maps, opens and writes save files, makes and drops
// surfaces and images, plays sounds and changes music, then runs the map
// until `seconds` of frames have passed. At the end it writes save/soak:
// frames, changes, saves, surfaces, and ms<k>, the milliseconds each tenth of
// the frames took (so a frame time that grows shows).
#pragma once

#include <string>

#include "support/RuntimeTree.h"

namespace talvon::test {

struct SoakSize {
  int map_changes = 1000;
  int save_files = 1000;
  int surfaces = 100000;
  int seconds = 600;  // of frames at 60 a second
};

// Writes the game "soak" into the tree; returns its directory.
std::string WriteSoakGame(const RuntimeTree& tree, const SoakSize& size);

}  // namespace talvon::test
