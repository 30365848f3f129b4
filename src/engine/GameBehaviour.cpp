/*
 * Fills a GameBehaviour from a loaded game.inf, one read per key, each given the same default as
 * the field's initialiser in the header.
 */
#include "engine/GameBehaviour.h"

#include "platform/ConfigFile.h"

namespace talvon {

GameBehaviour ReadGameBehaviour(const ConfigFile& inf) {
  GameBehaviour behaviour;
  inf.ReadBool("", "latch_taps", behaviour.latch_taps, false);
  inf.ReadBool("", "menu_wrap", behaviour.menu_wrap, false);
  int catch_up = kCatchUpEveryFrame;
  inf.ReadInt("", "catch_up_frames", catch_up, kCatchUpEveryFrame);
  // Zero is kept as given; -5 becomes kCatchUpEveryFrame.
  behaviour.catch_up_frames = catch_up < 0 ? kCatchUpEveryFrame : catch_up;
  inf.ReadBool("", "edges_block", behaviour.edges_block, false);
  return behaviour;
}

}  // namespace talvon
