// Makes one of Talvon's system resources at build time:
//   system-art windowstyle|arrow|uparrow|downarrow|introsound OUTPUT
//   system-art intro OUTPUT SERIF_FONT SANS_FONT
//   system-art icon OUTPUT SIZE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Art.h"

// The exit status tells the caller what happened: 0 when the chosen maker returned true, 1 when it
// returned false, 2 when the arguments fit no kind.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s windowstyle|arrow|uparrow|downarrow|introsound|intro|icon OUTPUT [fonts|size]\n",
                 argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const std::string output = argv[2];
  bool made = false;
  if (kind == "windowstyle")
    made = art::MakeWindowStyle(output);
  else if (kind == "arrow")
    made = art::MakeArrow(output);
  else if (kind == "uparrow")
    made = art::MakeUpArrow(output);
  else if (kind == "downarrow")
    made = art::MakeDownArrow(output);
  else if (kind == "introsound")
    made = art::MakeIntroSound(output);
  else if (kind == "intro" && argc == 5)
    made = art::MakeIntroImage(output, argv[3], argv[4]);
  else if (kind == "icon" && argc == 4)
    made = art::MakeIcon(output, std::atoi(argv[3]));
  else {
    // A known kind with the wrong argument count also ends here, since intro matches only with
    // argc 5 and icon only with argc 4. The other kinds ignore extra arguments.
    std::fprintf(stderr, "%s: unknown kind '%s'\n", argv[0], kind.c_str());
    return 2;
  }
  if (!made) std::fprintf(stderr, "%s: could not make %s\n", argv[0], output.c_str());
  return made ? 0 : 1;
}
