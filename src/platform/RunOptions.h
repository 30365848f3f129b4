// The options of one run of the runtime, as its command line gives them
// (shell/CommandLine.h), for the parts that change their behaviour with them.
#pragma once

#include <string>
#include <vector>

namespace talvon {

struct RunOptions {
  std::string game;  // after the first -game that has a value; empty: the browser
  bool help = false;
  bool version = false;
  bool fullscreen = false;
  int scale = 0;  // 0: the video driver's own setting
  bool no_sound = false;
  bool headless = false;
  bool fast = false;     // headless only: nothing waits for real time
  bool unpaced = false;  // no frame held to the display's rate: a game's real headroom
  bool debug = false;
  struct Screenshot {
    long frame = 0;  // frames count from 1
    std::string file;
  };
  std::vector<Screenshot> screenshots;
  std::string record_file;  // --record: input is written there
  std::string replay_file;  // --replay: input is read from there
  bool seeded = false;      // --seed: Math.random starts from seed
  unsigned long seed = 0;
};

}  // namespace talvon
