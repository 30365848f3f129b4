// talvon-tool web: a folder of static files to upload that plays a game in a
// web browser: the web runtime as `make web` builds it (build/web) or as it
// is installed (share/talvon/web), without the games it came with; the game
// packed as pack packs it, into games/; the list of the folder's games that
// the page reads (games/index.json); and a README for whoever hosts it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/host/FileSystem.h"
#include "platform/host/Places.h"
#include "platform/host/Terminal.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/Packing.h"

namespace talvon::tool {
namespace {

namespace fs = std::filesystem;

const char kName[] = "web";

const char kUsage[] =
    "Usage: talvon-tool web GAME OUTDIR [--runtime DIR]\n"
    "\n"
    "Makes OUTDIR a folder of static files that plays the game in the directory\n"
    "GAME in a web browser: the web runtime (index.html, its .js and .wasm files,\n"
    "the system files, and coi-serviceworker.js for hosts that can't send the\n"
    "headers it needs) and the game packed as pack packs it, as games/NAME.talvon.\n"
    "Upload the folder as it is; its README.txt says what the host must send.\n"
    "OUTDIR must not exist, or be empty. The web runtime is build/web after\n"
    "`make web`, or the installed one; --runtime DIR names another.\n"
    "\n"
    "Options:\n"
    "  --runtime DIR  the web runtime to copy\n";

// What shows that a folder is the web runtime.
constexpr const char* kRuntimeFiles[] = {"index.html", "talvon.wasm", "coi-serviceworker.js"};

const char kReadme[] =
    " in a web browser. Put it on any web host as it is and open index.html.\n"
    "\n"
    "The page needs cross-origin isolation: a host that can set headers sends, with every file,\n"
    "  Cross-Origin-Opener-Policy: same-origin\n"
    "  Cross-Origin-Embedder-Policy: require-corp\n"
    "Elsewhere coi-serviceworker.js adds them, over HTTPS (or on localhost): the page then loads\n"
    "once more at a player's first visit.\n";

bool IsRuntime(const std::string& dir) {
  for (const char* file : kRuntimeFiles) {
    if (!fs::is_regular_file(dir + "/" + file)) return false;
  }
  return true;
}

// The web runtime named, else the one in the runtime's tree (installed), else
// the one a build tree has beside its dist/.
bool FindRuntime(const CommandLine& line, std::string& runtime) {
  if (const std::string* named = line.Value("runtime")) {
    runtime = *named;
    return IsRuntime(runtime);
  }
  for (const std::string& candidate : {host::RuntimeDirectory() + "/web", host::RuntimeDirectory() + "/../web"}) {
    if (IsRuntime(candidate)) {
      runtime = fs::path(candidate).lexically_normal().string();
      return true;
    }
  }
  return false;
}

// Missing (then made) or an empty directory.
bool IsMissingOrEmpty(const std::string& dir) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(dir, error);
  if (status.type() == fs::file_type::not_found) return true;
  return status.type() == fs::file_type::directory && fs::is_empty(dir, error) && !error;
}

// Whether path is dir or below it, links and dots resolved as far as they
// exist.
bool IsWithin(const std::string& path, const std::string& dir) {
  std::error_code error;
  const fs::path inner = fs::weakly_canonical(path, error);
  const fs::path outer = fs::weakly_canonical(dir, error);
  const auto [end, ignored] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return !error && end == outer.end();
}

// Every file of the runtime but its games, in dir.
bool CopyRuntime(const std::string& runtime, const std::string& dir) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(runtime, error)) {
    if (entry.path().filename() == "games") continue;
    fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive, error);
    if (error) return false;
  }
  return !error;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

// The folder in dir (existing, empty): the game packed first, so that a game
// with errors stops it before anything else is written.
int MakeFolder(const std::string& game, const std::string& runtime, const std::string& dir) {
  const std::string name = BaseName(game);
  const std::string games = dir + "/games";
  if (!host::MakeDirectories(games)) return Fail(kName, "could not make '" + Excerpt(games) + "'");
  if (PackGame(game, games + "/" + name + ".talvon") != 0) return 1;
  if (!CopyRuntime(runtime, dir)) return Fail(kName, "could not copy the web runtime from '" + Excerpt(runtime) + "'");
  const nlohmann::json list = nlohmann::json::array({name});
  if (!WriteText(games + "/index.json", list.dump() + "\n") ||
      !WriteText(dir + "/README.txt", "This folder plays " + name + kReadme))
    return Fail(kName, "could not write into '" + Excerpt(dir) + "'");
  return 0;
}

}  // namespace

int RunWeb(int argc, char** argv) {
  CommandLine line;
  if (const int done = StartCommand(argc, argv, kName, kUsage, {{"runtime"}, {}}, line); done >= 0) return done;
  if (line.Files().size() != 2) return UsageError(kName, "give the game's directory and the folder to make");
  const std::string& game = line.Files()[0];
  const std::string& out = line.Files()[1];
  if (!host::IsDirectory(game)) return Fail(kName, "'" + Excerpt(game) + "' is not a directory");
  if (!IsMissingOrEmpty(out)) return Fail(kName, "'" + Excerpt(out) + "' exists and is not an empty directory");
  std::string runtime;
  if (!FindRuntime(line, runtime))
    return Fail(kName, "no web runtime" + (runtime.empty() ? "" : " in '" + Excerpt(runtime) + "'") +
                           " (make web builds one in build/web)");
  if (IsWithin(out, runtime)) return Fail(kName, "'" + Excerpt(out) + "' is inside the web runtime it copies");
  const bool made = !fs::exists(out);
  const int status = MakeFolder(game, runtime, out);
  if (status != 0) {
    std::error_code error;
    if (made) {
      fs::remove_all(out, error);
    } else {
      for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) fs::remove_all(entry.path(), error);
    }
    return status;
  }
  host::PrintfForTerminal(stdout, "%s: the web folder of %s (see its README.txt)\n", out.c_str(),
                          BaseName(game).c_str());
  return 0;
}

}  // namespace talvon::tool
