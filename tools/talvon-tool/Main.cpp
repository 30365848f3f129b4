// talvon-tool: makes Talvon's engine files from the formats game makers
// already use, and tells whether an engine file loads.
#include <cstdio>
#include <cstring>

#include "platform/host/Terminal.h"
#include "script/ScriptEngine.h"
#include "tools/talvon-tool/Commands.h"

namespace {

// Ties a word typed as the first argument to the function that carries it out; main searches the
// table of these in order.
struct Subcommand {
  const char* name;
  // Gets main's argc and argv unshifted, so argv[1] is still the subcommand's name and its own
  // arguments start at argv[2]; the result becomes the exit status.
  int (*run)(int, char**);
};

// kUsage is not built from this table, so a subcommand added or renamed here has to be changed
// there too.
constexpr Subcommand kSubcommands[] = {
    {"font", talvon::tool::RunFont},
    {"spriteset", talvon::tool::RunSpriteset},
    {"windowstyle", talvon::tool::RunWindowStyle},
    {"map", talvon::tool::RunMap},
    {"info", talvon::tool::RunInfo},
    {"new", talvon::tool::RunNew},
    {"check", talvon::tool::RunCheck},
    {"pack", talvon::tool::RunPack},
    {"web", talvon::tool::RunWeb},
};

const char kUsage[] =
    "Usage: talvon-tool SUBCOMMAND INPUT OUTPUT [options]\n"
    "       talvon-tool info FILE\n"
    "       talvon-tool new NAME DIRECTORY\n"
    "       talvon-tool check GAME\n"
    "       talvon-tool pack GAME [OUTPUT]\n"
    "       talvon-tool web GAME OUTDIR\n"
    "\n"
    "Makes Talvon's engine files from common formats:\n"
    "  font         a TrueType, OpenType, BDF or PCF font -> .rfn\n"
    "  spriteset    a PNG sheet (rows = directions, columns = frames) -> .rss\n"
    "  windowstyle  a PNG of the nine parts of a frame on a 3 x 3 grid -> .rws\n"
    "  map          a Tiled map (.tmx or .json) -> .rmp with its tileset\n"
    "  info         what a .rmp, .rts, .rss, .rfn, .rws, .flc or .fli file holds,\n"
    "               and whether and why not the runtime loads it\n"
    "  new          a new game that runs at once: a title, a map to walk, and the\n"
    "               sources of its files\n"
    "  check        what would break a game, found before a player finds it\n"
    "  pack         a checked game as one .talvon file that players open and play\n"
    "  web          a folder to upload that plays a checked game in a web browser\n"
    "\n"
    "'talvon-tool SUBCOMMAND --help' explains each one.\n";

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first because without arguments argv[1] is no string strcmp may read. Only
  // argv[1] is looked at, so 'map --help' goes on to RunMap.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    // Help that was asked for succeeds on stdout; a missing subcommand is an error, with the usage
    // on stderr and status 2.
    return argc < 2 ? 2 : 0;
  }
  // A local of main, so it outlives whichever subcommand runs below.
  const talvon::ScriptEngineLibrary script_engine;  // for `check`, which compiles the game's scripts
  for (const Subcommand& subcommand : kSubcommands) {
    if (!std::strcmp(argv[1], subcommand.name)) return subcommand.run(argc, argv);
  }
  talvon::host::PrintfForTerminal(stderr, "talvon-tool: unknown subcommand '%s'\nTry 'talvon-tool --help'.\n", argv[1]);
  // The same status as for a missing subcommand.
  return 2;
}
