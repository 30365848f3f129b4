// talvon-tool pack: a game directory as one .talvon file (a zip the runtime
// plays in place), made only when check finds no error in the game, holding
// what the runtime reads of it and nothing of the maker's own (sources,
// saves, hidden files), and read back with the runtime's archive reader.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/FileSystem.h"
#include "platform/host/GameArchive.h"
#include "platform/host/Terminal.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/Packing.h"

namespace talvon::tool {
namespace {

const char kName[] = "pack";

const char kUsage[] =
    "Usage: talvon-tool pack GAME [OUTPUT]\n"
    "\n"
    "Packs the game in the directory GAME into OUTPUT (GAME's name with .talvon\n"
    "in the current directory when not given): one file that players open with a\n"
    "double click or `talvon FILE`, and that plays without unpacking. The game is\n"
    "checked first, as talvon-tool check does, and nothing is packed when it has\n"
    "an error. The maker's own files stay out: source/ and save/ at the top,\n"
    "names beginning with a dot, and symbolic links (which the runtime would\n"
    "refuse in an archive), each named as it is left out.\n";

// A directory's entries, in a stable order so that the same game packs to
// the same file.
std::vector<std::string> SortedEntries(const std::string& directory) {
  std::vector<std::string> names = host::ListDirectory(directory);
  std::sort(names.begin(), names.end());
  return names;
}

bool IsMakersOwn(const std::string& name, bool top) {
  if (name.empty() || name[0] == '.') return true;
  const std::string lower = host::LowerCase(name);
  return top && (lower == "source" || lower == "save");
}

// What goes into the archive: every regular file below directory, as
// paths relative to it.
class GameFiles {
 public:
  explicit GameFiles(const std::string& root) : root_(root) { Collect(""); }
  const std::vector<std::string>& Files() const { return files_; }

 private:
  void Collect(const std::string& inside) {
    for (const std::string& name : SortedEntries(inside.empty() ? root_ : root_ + "/" + inside)) {
      const std::string path = inside.empty() ? name : inside + "/" + name;
      if (IsMakersOwn(name, inside.empty())) continue;
      struct stat info {};
      if (lstat((root_ + "/" + path).c_str(), &info) != 0) continue;
      if (S_ISLNK(info.st_mode)) {
        Tell(kName, "'" + Excerpt(path) + "' is a symbolic link: left out");
      } else if (S_ISDIR(info.st_mode)) {
        Collect(path);
      } else if (S_ISREG(info.st_mode)) {
        files_.push_back(path);
      }
    }
  }

  std::string root_;
  std::vector<std::string> files_;
};

// Writes the archive into temporary, each file under top/; false with the
// reason in error.
bool WriteArchive(const std::string& temporary, const std::string& game, const std::string& top,
                  const std::vector<std::string>& files, std::string& error) {
  int code = 0;
  zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    error = "could not write the archive";
    return false;
  }
  for (const std::string& file : files) {
    zip_source_t* source = zip_source_file(archive, (game + "/" + file).c_str(), 0, -1);
    if (!source || zip_file_add(archive, (top + "/" + file).c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      error = "could not add '" + Excerpt(file) + "'";
      zip_discard(archive);
      return false;
    }
  }
  if (zip_close(archive) != 0) {
    error = std::string("could not write the archive: ") + zip_strerror(archive);
    zip_discard(archive);
    return false;
  }
  return true;
}

int Pack(const std::string& game, const std::string& output) {
  const GameFiles files(game);
  // A file of its own beside the output, renamed over it once whole.
  std::string temporary = output + ".XXXXXX";
  const int made = mkstemp(temporary.data());
  if (made < 0) return Fail(kName, "could not write '" + Excerpt(output) + "'");
  // Readable as any new file of the maker's is (mkstemp makes it private).
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(made, 0666 & ~mask);
  close(made);
  std::string error;
  if (!WriteArchive(temporary, game, BaseName(game), files.Files(), error)) {
    std::remove(temporary.c_str());
    return Fail(kName, error);
  }
  // Judged by the reader that will play it.
  std::unique_ptr<host::GameArchive> packed = host::GameArchive::Open(temporary, error);
  if (!packed || !packed->OpenFile("game.inf", 1 << 20)) {
    std::remove(temporary.c_str());
    return Fail(kName, "the runtime can't play the packed game" + (error.empty() ? "" : ": " + error));
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail(kName, "could not write '" + Excerpt(output) + "'");
  }
  host::PrintfForTerminal(stdout, "%s: %zu files\n", output.c_str(), files.Files().size());
  return 0;
}

}  // namespace

std::string BaseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.substr(path.rfind('/') + 1);
}

int PackGame(const std::string& game, const std::string& output) {
  std::string command = "talvon-tool";
  std::string check_name = "check";
  std::string check_game = game;
  char* check_argv[] = {command.data(), check_name.data(), check_game.data(), nullptr};
  if (RunCheck(3, check_argv) != 0) return Fail(kName, "the game has errors (above): nothing was packed");
  return Pack(game, output);
}

int RunPack(int argc, char** argv) {
  CommandLine line;
  if (const int done = StartCommand(argc, argv, kName, kUsage, {}, line); done >= 0) return done;
  if (line.Files().empty() || line.Files().size() > 2) return UsageError(kName, "give the game's directory");
  const std::string& game = line.Files()[0];
  if (!host::IsDirectory(game)) return Fail(kName, "'" + Excerpt(game) + "' is not a directory");
  return PackGame(game, line.Files().size() == 2 ? line.Files()[1] : BaseName(game) + ".talvon");
}

}  // namespace talvon::tool
