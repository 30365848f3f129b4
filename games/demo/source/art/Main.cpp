// Makes one of the demo game's files at build time:
//   demo-art tiles|chest|window OUTPUT
//   demo-art character hero|mage|knight|elder|girl OUTPUT
//   demo-art sound chest|warp|menu|save OUTPUT
//   demo-art song village|cave OUTPUT
//   demo-art intro OUTPUT TITLE_FONT
#include <cstdio>
#include <string>

#include "DemoArt.h"

namespace {

bool Make(int argc, char** argv) {
  const std::string kind = argv[1];
  if (argc == 3 && kind == "tiles") return demo::MakeTiles(argv[2]);
  if (argc == 3 && kind == "chest") return demo::MakeChest(argv[2]);
  if (argc == 3 && kind == "window") return demo::MakeWindowFrame(argv[2]);
  if (argc == 4 && kind == "character") return demo::MakeCharacter(argv[3], argv[2]);
  if (argc == 4 && kind == "sound") return demo::MakeSound(argv[3], argv[2]);
  if (argc == 4 && kind == "song") return demo::MakeSong(argv[3], argv[2]);
  if (argc == 4 && kind == "intro") return demo::MakeIntro(argv[2], argv[3]);
  std::fprintf(stderr, "%s: unknown request '%s' (see the comment in Main.cpp)\n", argv[0], kind.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s KIND [NAME] OUTPUT [FONT]\n", argv[0]);
    return 2;
  }
  const bool made = Make(argc, argv);
  if (!made) std::fprintf(stderr, "%s: could not make %s\n", argv[0], argv[argc - 1]);
  return made ? 0 : 1;
}
