// What a game asks of the runtime beyond the behaviour old games were written
// for: keys of game.inf's unnamed section, each off when the game lacks it.
// The game engine reads them when a game starts and hands each part its own.
#pragma once

#include <array>
#include <cstdint>

#include "platform/FramePacer.h"

namespace talvon {

class ConfigFile;

struct GameBehaviour {
  bool latch_taps = false;                       // a tap between two input updates reads as pressed once
  bool menu_wrap = false;                        // a menu's first and last items lead to each other
  int32_t catch_up_frames = kCatchUpEveryFrame;  // a loop further behind starts its schedule from now
  bool edges_block = false;                      // beyond its layer's cells the party is obstructed
};

// A negative catch_up_frames counts as none set.
GameBehaviour ReadGameBehaviour(const ConfigFile& inf);

// The keys above as game.inf spells them.
constexpr std::array<const char*, 4> kGameBehaviourKeys = {"latch_taps", "menu_wrap", "catch_up_frames", "edges_block"};

}  // namespace talvon
