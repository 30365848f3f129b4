// The Debian package, as a player gets it: built from this build, unpacked
// into a root of its own made read-only, and played with a home of its own.
// Its saves go to the player's data directory and nothing in the root
// changes.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status;
  std::string output;  // standard output and standard error
};

Ran Shell(const std::string& command) {
  Ran ran{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return ran;
  std::array<char, 4096> buffer;
  size_t count;
  while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) ran.output.append(buffer.data(), count);
  const int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

bool Have(const char* program) { return Shell(std::string("command -v ") + program).status == 0; }

// Every file of a tree with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const std::string& root) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const bool regular = entry.is_regular_file() && !entry.is_symlink();
    files[entry.path()] = {regular ? entry.file_size() : 0, fs::symlink_status(entry).type() == fs::file_type::symlink
                                                                 ? fs::file_time_type()
                                                                 : entry.last_write_time()};
  }
  return files;
}

// The package, unpacked into a root made read-only as an installed tree is:
// a read-only bind mount where the test may mount (as root, where
// permissions would not stop a write), else permissions.
class InstalledRoot {
 public:
  InstalledRoot() {
    const std::string build = fs::path(TALVON_DIST).parent_path();
    built_ = Shell("cpack -G DEB --config " + build + "/CPackConfig.cmake -B " + packages_.Path());
    for (const auto& entry : fs::directory_iterator(packages_.Path()))
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    if (deb_.empty()) return;
    Shell("dpkg-deb -x " + deb_ + " " + root_.Path());
    mounted_ = mount(root_.Path().c_str(), root_.Path().c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (!mounted_ || mount(nullptr, root_.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      Shell("chmod -R a-w " + root_.Path());
  }
  ~InstalledRoot() {
    if (mounted_) umount(root_.Path().c_str());
    Shell("chmod -R u+w " + root_.Path());
  }

  const std::string& Deb() const { return deb_; }
  const std::string& Path() const { return root_.Path(); }
  const std::string& BuildOutput() const { return built_.output; }

  // The installed runtime, headless, with a home of the caller's.
  Ran Play(const std::string& home, const std::string& args) const {
    return Shell("cd / && env -i HOME=" + home + " PATH=/usr/bin:/bin SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy" +
                 " timeout 120 " + root_.Path() + "/usr/bin/talvon --headless " + args);
  }

 private:
  test::TempDir packages_;
  test::TempDir root_;
  Ran built_{-1, ""};
  std::string deb_;
  bool mounted_ = false;
};

void ExpectFilesWhereDesktopsLookForThem(const InstalledRoot& root) {
  const Ran depends = Shell("dpkg-deb -f " + root.Deb() + " Depends");
  for (const char* library : {"libmozjs-102", "libsdl2-2.0", "libsdl2-mixer", "libpng16", "libzip"})
    EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;
  const std::string usr = root.Path() + "/usr";
  for (const char* file : {"bin/talvon", "bin/talvon-tool", "bin/talvon-config", "share/talvon/engine.ini",
                           "share/talvon/system/system.ini", "share/talvon/system/video/software.so",
                           "share/talvon/games/demo/game.inf", "share/icons/hicolor/256x256/apps/org.talvon.Talvon.png",
                           "share/man/man6/talvon.6", "share/man/man1/talvon-tool.1"})
    EXPECT_TRUE(fs::exists(usr + "/" + file)) << file;
  if (Have("desktop-file-validate")) {
    const Ran desktop = Shell("desktop-file-validate " + usr + "/share/applications/org.talvon.Talvon.desktop");
    EXPECT_EQ(desktop.status, 0) << desktop.output;
  }
  if (Have("appstreamcli")) {
    const Ran metainfo =
        Shell("appstreamcli validate --no-net " + usr + "/share/metainfo/org.talvon.Talvon.metainfo.xml");
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
  }
}

// The directory of the player's saves that keeps the game's: named after
// it, then '-' and a hash of where it is. Empty when there is not one alone.
std::string SavesOf(const test::TempDir& home, const std::string& game) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(home / ".local/share/talvon/saves"))
    if (entry.path().filename().string().rfind(game + "-", 0) == 0) found.push_back(entry.path());
  return found.size() == 1 ? found[0] : "";
}

// One package for every check: building it takes a while.
TEST(Package, InstallsAndPlaysAsAPlayerGetsIt) {
  if (!Have("dpkg-deb") || !Have("cpack")) GTEST_SKIP() << "dpkg-deb or cpack is not installed";
  const InstalledRoot root;
  ASSERT_FALSE(root.Deb().empty()) << root.BuildOutput();
  ExpectFilesWhereDesktopsLookForThem(root);
  const auto installed = Snapshot(root.Path());

  // The demo replays a session played by hand (into the cave, whose script
  // saves the visit): the save is the player's.
  test::TempDir home;
  const Ran demo = root.Play(home.Path(), "-game demo --replay " + std::string(TALVON_RECORDINGS) + "/demo-walk.txt");
  EXPECT_EQ(demo.status, 0) << demo.output;
  EXPECT_EQ(test::ReadFile(SavesOf(home, "demo") + "/world.dat"),
            "crystal=0\ncave_seen=1\nmap=cave.rmp\n\n")
      << demo.output;

  // A zipped game among the player's own plays and saves the same way.
  fs::create_directories(home / ".local/share/talvon/games");
  ASSERT_TRUE(test::WriteZip(home / ".local/share/talvon/games/quest.zip",
                             {{"game.inf", "name=Quest\nscript=main.js\n"},
                              {"scripts/main.js",
                               "function game() { var f = OpenFile('s'); f.write('level', 3); ExitMessage('saved'); }"}}));
  const Ran quest = root.Play(home.Path(), "-game quest.zip");
  EXPECT_NE(quest.output.find("saved"), std::string::npos) << quest.output;
  EXPECT_EQ(test::ReadFile(SavesOf(home, "quest") + "/s"), "level=3\n\n");

  EXPECT_EQ(Snapshot(root.Path()), installed);  // nothing under the root changed
}

}  // namespace
}  // namespace talvon
