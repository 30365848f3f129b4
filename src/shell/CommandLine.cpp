#include "shell/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace talvon {
namespace {

constexpr char kVersion[] = TALVON_VERSION;
constexpr int kMaxScale = 16;  // the software driver's largest

// A whole decimal number in [low, high]; false for anything else. 64 bits
// wherever long has 32 (WebAssembly's), so that a seed's range fits.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
  if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool ParseScreenshot(const std::string& text, RunOptions& options) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return false;
  RunOptions::Screenshot shot;
  shot.file = text.substr(colon + 1);
  long long frame = 0;
  if (!ParseNumber(text.substr(0, colon), 1, 1LL << 30, frame)) return false;
  shot.frame = static_cast<long>(frame);
  options.screenshots.push_back(shot);
  return true;
}

// Stores the value of an option that takes one; false when it is bad.
bool StoreValue(const std::string& name, const std::string& value, RunOptions& options) {
  if (name == "--scale") {
    long long scale = 0;
    if (!ParseNumber(value, 1, kMaxScale, scale)) return false;
    options.scale = static_cast<int>(scale);
    return true;
  }
  if (name == "--seed") {
    long long seed = 0;
    if (!ParseNumber(value, 0, 4294967295LL, seed)) return false;
    options.seeded = true;
    options.seed = static_cast<unsigned long>(seed);
    return true;
  }
  if (name == "--record" || name == "--replay") {
    (name == "--record" ? options.record_file : options.replay_file) = value;
    return !value.empty();
  }
  return ParseScreenshot(value, options);
}

bool TakesValue(const std::string& name) {
  return name == "--scale" || name == "--screenshot-at" || name == "--record" || name == "--replay" || name == "--seed";
}

bool SetFlag(const std::string& name, RunOptions& options) {
  // Stays null when no name matches, which is how an unknown option is told from a known one.
  bool RunOptions::*flag = nullptr;
  if (name == "--help") flag = &RunOptions::help;
  if (name == "--version") flag = &RunOptions::version;
  if (name == "--fullscreen") flag = &RunOptions::fullscreen;
  if (name == "--no-sound") flag = &RunOptions::no_sound;
  if (name == "--headless") flag = &RunOptions::headless;
  if (name == "--fast") flag = &RunOptions::fast;
  if (name == "--unpaced") flag = &RunOptions::unpaced;
  if (name == "--debug") flag = &RunOptions::debug;
  if (flag) options.*flag = true;
  return flag != nullptr;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, RunOptions& options, std::string& error) {
  std::string positional_game;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-game") {
      // The first -game with a value names the game; a last -game is ignored.
      if (i + 1 < argc && options.game.empty()) options.game = argv[i + 1];
      ++i;
      continue;
    }
    // A word of its own is a game to play, as after -game: what a desktop
    // passes for a file opened with Talvon.
    if (!arg.empty() && arg[0] != '-') {
      if (positional_game.empty()) positional_game = arg;
      continue;
    }
    // Other single-dash words were ignored by the Windows runtime and still
    // are; only our own double-dash options are checked.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) continue;
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (TakesValue(name)) {
      const bool inline_value = equals != std::string::npos;
      if (!inline_value && i + 1 >= argc) {
        error = "option '" + name + "' needs a value";
        return false;
      }
      const std::string value = inline_value ? arg.substr(equals + 1) : argv[++i];
      if (!StoreValue(name, value, options)) {
        error = "bad value '" + value + "' for option '" + name + "'";
        return false;
      }
    } else if (equals != std::string::npos || !SetFlag(name, options)) {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  if (options.game.empty()) options.game = positional_game;
  if (!options.record_file.empty() && !options.replay_file.empty()) {
    error = "--record and --replay can't be used together";
    return false;
  }
  if (options.help || options.version) return true;
  // The browser waits for keys, which can't come without a window.
  if (options.headless && options.game.empty() && options.replay_file.empty()) {
    error = "--headless needs -game or --replay";
    return false;
  }
  // A player watching a window sees the game at its own speed.
  if (options.fast && !options.headless) {
    error = "--fast needs --headless";
    return false;
  }
  // Only a run on the frame clock repeats: elsewhere a seed would not make it.
  if (options.seeded && !options.fast && options.record_file.empty() && options.replay_file.empty()) {
    error = "--seed needs --record, --replay or --fast";
    return false;
  }
  return true;
}

std::string UsageText() {
  return "Usage: talvon [-game] [GAME] [options]\n"
         "Runs the game browser, or GAME: a game's directory, zipped game (.zip) or packed game (.talvon),\n"
         "given by its path, or by its name among the player's games (~/.local/share/talvon/games) and\n"
         "the runtime's own (a zipped one without its ending; or the name the browser shows).\n"
         "\n"
         "  --help                 show this text and exit\n"
         "  --version              show the version and exit\n"
         "  --fullscreen           run fullscreen this time\n"
         "  --scale N              window scale 1 to 16 this time\n"
         "  --no-sound             no sound output this time\n"
         "  --headless             no window; the exit message goes to standard error only;\n"
         "                         a game ended by an error exits with code 1, and so does\n"
         "                         one that waits for a key without --replay\n"
         "  --fast                 with --headless: run as fast as the machine allows, on a\n"
         "                         clock driven by the frames\n"
         "  --unpaced              show frames as fast as they come, for profiling a game\n"
         "  --debug                keep a script error on screen with its JavaScript stack\n"
         "  --screenshot-at N:FILE save frame N (counted from 1 by every flip) as a PNG file;\n"
         "                         may be given more than once\n"
         "  --record FILE          write the input the game receives to FILE, frame by frame\n"
         "  --replay FILE          feed the game the input recorded in FILE instead of the player's;\n"
         "                         both drive the clock by the frames, so the run repeats exactly\n"
         "  --seed N               with --record, --replay or --fast: Math.random starts from seed N\n"
         "                         (0 to 4294967295) instead of the recording's or the fixed one\n";
}

std::string VersionText() { return "Talvon " + VersionNumber() + "\n"; }

std::string VersionNumber() { return kVersion; }

}  // namespace talvon
