#include "shell/Shell.h"

#include "platform/Input.h"
#include "platform/Screen.h"

namespace talvon {

// Games and the browser come later; until then the shell shows a black
// screen and ends at the first key.
void Shell::Run(int argc, char** argv) {
  (void)argc;
  (void)argv;
  ClearScreen();
  Flip();
  GetKey();
}

}  // namespace talvon
