// Runs games: the one named after -game, or those chosen in the browser.
#pragma once

namespace talvon {

class Shell {
 public:
  void Run(int argc, char** argv);
};

}  // namespace talvon
