#include "shell/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <unistd.h>

#include "platform/EngineSettings.h"
#include "platform/Platform.h"
#include "platform/Termination.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameArchive.h"
#include "platform/host/Places.h"
#include "platform/host/Terminal.h"
#include "shell/CommandLine.h"
#include "shell/Runtime.h"
#include "shell/Shell.h"

namespace talvon {
namespace {

// A usage error: exit code 2 before anything has started.
constexpr int kUsageExit = 2;
// A start that failed (no configuration, no window, a driver that can't be
// loaded), after its message.
constexpr int kStartFailedExit = 1;

// Files named on the command line are where the user started the runtime.
std::string FromStart(const std::string& path, const std::string& start_directory) {
  return path.empty() || path[0] == '/' ? path : start_directory + "/" + path;
}

// -game names a directory of the player's games or the runtime's (ignoring
// case, as the Windows runtime did), a zipped or packed game there by its
// file's name with or without .zip or .talvon, a path to a game anywhere
// (relative to where the runtime was started), or a game by the name the
// browser shows for it. The game's path; empty when there is none.
std::string FindGameDirectory(host::GameFiles& files, const std::string& game, const std::string& start_directory) {
  if (game.empty()) return "";
  const auto is_game = [](const std::string& path) {
    return host::IsDirectory(path) || (host::GameArchive::IsArchiveName(path) && host::FileExists(path));
  };
  // The name as given, in either directory, before a name it is the start of.
  for (const char* ending : {"", ".zip", ".talvon"}) {
    for (const std::string& games : host::GameDirectories()) {
      const std::string path = host::ResolvePath(games + "/" + game + ending);
      if (is_game(path)) return path;
    }
  }
  const std::string path = FromStart(game, start_directory);
  if (is_game(path)) return path;
  for (const GameEntry& entry : Shell::ListGames(files, host::GameDirectories()))
    if (CompareNoCase(entry.name, game) == 0) return entry.directory;
  return "";
}

// The directories -game looks in, for the message that it found nothing.
std::string GameDirectoriesText() {
  std::string text;
  for (const std::string& games : host::GameDirectories()) text += (text.empty() ? "" : " or ") + games;
  return text;
}

// The options that stand for settings files in this run only.
void ApplyOverrides(const RunOptions& options, EngineSettings& settings) {
  if (options.no_sound || options.headless) settings.output_driver = 0;
  // SDL's own choice of video driver; the software driver reads the others.
  if (options.headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (options.fullscreen) setenv("TALVON_FULLSCREEN", "1", 1);
  if (options.scale > 0) setenv("TALVON_SCALE", std::to_string(options.scale).c_str(), 1);
  if (options.fast) setenv("TALVON_FAST", "1", 1);  // no frame is held to the display's rate
  if (options.unpaced) setenv("TALVON_UNPACED", "1", 1);
}

// --record or --replay, whose runs repeat: a recording starts from the real
// date and, unless --seed gives one, a fresh seed, and writes them; a replay
// starts from what it recorded. False when the file can't be used.
bool StartRecordedInput(InputRecording& input, const RunOptions& options, const std::string& start_directory,
                        host::RunStart& start) {
  const bool recording = !options.record_file.empty();
  if (!recording && options.replay_file.empty()) return true;
  const std::string path = FromStart(recording ? options.record_file : options.replay_file, start_directory);
  std::string error;
  if (recording && !options.seeded) start.seed = static_cast<uint32_t>(std::time(nullptr) ^ getpid());
  if (recording && options.seeded) start.seed = static_cast<uint32_t>(options.seed);
  const bool started =
      recording ? input.StartRecording(path, start, error) : input.StartReplaying(path, options.headless, start, error);
  if (!started) {
    host::PrintfForTerminal(stderr, "Error: Could not %s the input file '%s': %s\n", recording ? "write" : "replay",
                            path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Recorded and replayed runs and --fast ones run on the clock driven by the
// frames from now on, from start (--seed replacing its seed). Headless, only
// a replay brings input.
void ChooseClockAndInput(Platform& platform, const RunOptions& options, host::RunStart start) {
  if (options.seeded) start.seed = static_cast<uint32_t>(options.seed);
  if (options.fast) {
    platform.clock.UseFrameClock(host::FramePace::kFast, start);
  } else if (platform.recording.IsRecordedOrReplayed()) {
    platform.clock.UseFrameClock(options.headless ? host::FramePace::kHeadless : host::FramePace::kPlayer, start);
  }
  if (options.headless && options.replay_file.empty()) platform.recording.StartWithoutInput();
}

}  // namespace

int RunStartup(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, options, error)) {
    host::PrintfForTerminal(stderr, "talvon: %s\n%s", error.c_str(), UsageText().c_str());
    return kUsageExit;
  }
  if (options.help || options.version) {
    std::fputs((options.help ? UsageText() : VersionText()).c_str(), stdout);
    return 0;
  }
  const std::string start_directory = host::GetCurrentDirectory();
  const std::string directory = host::RuntimeDirectory();
  host::SetCurrentDirectory(directory);
  Runtime runtime;
  Platform& platform = runtime.GetPlatform();
  const std::string game = FindGameDirectory(platform.files, options.game, start_directory);
  if (!options.game.empty() && game.empty()) {
    host::PrintfForTerminal(stderr, "Error: No game '%s' in %s\n", options.game.c_str(), GameDirectoriesText().c_str());
    return kUsageExit;
  }
  platform.options = options;
  for (const RunOptions::Screenshot& shot : options.screenshots) {
    platform.captures.CaptureFrameAt(static_cast<unsigned long>(shot.frame), FromStart(shot.file, start_directory));
  }
  host::RunStart start;
  start.date = platform.clock.GetGameDate();  // the real date, for --record and --fast
  if (!StartRecordedInput(platform.recording, options, start_directory, start)) return kUsageExit;
  ChooseClockAndInput(platform, options, start);
  const host::RunStart* repeated = platform.clock.FrameClockStart();
  std::srand(repeated ? repeated->seed : static_cast<unsigned>(std::time(nullptr)));
  if (!runtime.Configure(directory + "/engine.ini")) return kStartFailedExit;
  ApplyOverrides(options, runtime.Settings());
  InstallTerminationHandlers();
  if (!runtime.Start()) return kStartFailedExit;
  platform.pump.PumpMessages();
  const bool ended_well = runtime.RunShell(game);
  platform.pump.PumpMessages();
  runtime.Close();
  for (const unsigned long frame : platform.captures.FramesNotCaptured()) {
    std::fprintf(stderr, "Frame %lu was never shown: no screenshot was saved\n", frame);
  }
  platform.recording.Finish();
  // Headless runs are tests: a game ended by an error (its script's, a failed
  // load) has failed; its own ExitMessage is an ending like any other.
  return options.headless && !ended_well ? 1 : 0;
}

}  // namespace talvon
