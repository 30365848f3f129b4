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
#include <sstream>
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
  for (const char* file :
       {"bin/talvon", "bin/talvon-tool", "bin/talvon-config", "lib/talvon/video/software.so", "share/talvon/engine.ini",
        "share/talvon/system/system.ini", "share/talvon/system/video/software.ini", "share/talvon/games/demo/game.inf",
        "share/icons/hicolor/256x256/apps/org.talvon.Talvon.png", "share/man/man6/talvon.6.gz",
        "share/man/man1/talvon-tool.1.gz", "share/man/man1/talvon-config.1.gz", "share/doc/talvon/copyright",
        "share/doc/talvon/changelog.gz", "share/lintian/overrides/talvon"})
    EXPECT_TRUE(fs::exists(usr + "/" + file)) << file;
  // The plug-in is built for one architecture: the tree's system/video holds a link to it.
  EXPECT_TRUE(fs::is_symlink(usr + "/share/talvon/system/video/software.so"));
  EXPECT_TRUE(fs::equivalent(usr + "/share/talvon/system/video/software.so", usr + "/lib/talvon/video/software.so"));
  // What the sources make, whatever a run of the build tree left in it.
  EXPECT_EQ(test::ReadFile(usr + "/share/talvon/system/video/software.ini"),
            test::ReadFile(TALVON_SOURCE_DIR "/drivers/software/software.ini"));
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

// What a distribution asks of a package: lintian finds no error and no
// warning (a tag that doesn't fit an engine is overridden in the package,
// with its reason), and the programs are stripped, their debug information
// packed apart, so the package stays small.
void ExpectAPackageAsADistributionWantsIt(const InstalledRoot& root) {
  if (Have("lintian")) {
    const Ran lintian = Shell("lintian --no-tag-display-limit " + root.Deb());
    std::string findings;
    std::istringstream lines(lintian.output);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) findings += line + "\n";
    EXPECT_EQ(findings, "") << lintian.output;
  }
#ifndef __SANITIZE_ADDRESS__  // an instrumented build is several times the size
  EXPECT_LT(fs::file_size(root.Deb()), 2u * 1024 * 1024);
#endif
  const Ran file =
      Shell("file -L " + root.Path() + "/usr/bin/talvon " + root.Path() + "/usr/lib/talvon/video/software.so");
  EXPECT_EQ(file.output.find("not stripped"), std::string::npos) << file.output;
}

// The directory of the player's saves that keeps the game's: named after
// it, then '-' and a hash of where it is. Empty when there is not one alone.
std::string SavesOf(const test::TempDir& home, const std::string& game) {
  std::vector<std::string> found;
  std::error_code none_yet;
  for (const auto& entry : fs::directory_iterator(home / ".local/share/talvon/saves", none_yet))
    if (entry.path().filename().string().rfind(game + "-", 0) == 0) found.push_back(entry.path());
  return found.size() == 1 ? found[0] : "";
}

// A .talvon file opened as a desktop opens a document (gio open, what a
// file manager's double click does), with the package's game type and
// desktop entry registered in the player's data directory.
void ExpectAPackedGameOpensWithADoubleClick(const InstalledRoot& root, const test::TempDir& home) {
  if (!Have("gio") || !Have("update-mime-database") || !Have("update-desktop-database")) return;
  const std::string share = home / ".local/share";
  fs::create_directories(share + "/mime/packages");
  fs::create_directories(share + "/applications");
  fs::copy_file(root.Path() + "/usr/share/mime/packages/org.talvon.Talvon.xml", share + "/mime/packages/talvon.xml");
  fs::copy_file(root.Path() + "/usr/share/applications/org.talvon.Talvon.desktop",
                share + "/applications/org.talvon.Talvon.desktop");
  // What the system's triggers do when the package is installed.
  ASSERT_EQ(Shell("update-mime-database " + share + "/mime").status, 0);
  ASSERT_EQ(Shell("update-desktop-database " + share + "/applications").status, 0);
  ASSERT_TRUE(test::WriteZip(home / "Opened.talvon",
                             {{"opened/game.inf", "name=Opened\nscript=main.js\n"},
                              {"opened/scripts/main.js", "function game() { OpenFile('s').write('opened', 1); }"}}));
  const std::string env = "env -i HOME=" + home.Path() + " PATH=" + root.Path() +
                          "/usr/bin:/usr/bin:/bin XDG_DATA_HOME=" + share +
                          " XDG_DATA_DIRS=/usr/share SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
  const Ran handler = Shell(env + "gio mime application/x-talvon-game");
  EXPECT_NE(handler.output.find("Default application for"), std::string::npos) << handler.output;
  const Ran opened = Shell(env + "gio open " + (home / "Opened.talvon"));
  EXPECT_EQ(opened.status, 0) << opened.output;
  // The game runs apart from gio, which returns once it has started it.
  std::string saved;
  for (int i = 0; i < 200 && (saved = test::ReadFile(SavesOf(home, "Opened") + "/s")).empty(); ++i) usleep(100 * 1000);
  EXPECT_EQ(saved, "opened=1\n\n");
}

// One package for every check: building it takes a while.
TEST(Package, InstallsAndPlaysAsAPlayerGetsIt) {
  if (!Have("dpkg-deb") || !Have("cpack")) GTEST_SKIP() << "dpkg-deb or cpack is not installed";
  const InstalledRoot root;
  ASSERT_FALSE(root.Deb().empty()) << root.BuildOutput();
  ExpectFilesWhereDesktopsLookForThem(root);
  ExpectAPackageAsADistributionWantsIt(root);
  const auto installed = Snapshot(root.Path());

  // The demo replays a session played by hand (into the cave, whose script
  // saves the visit): the save is the player's.
  test::TempDir home;
  const Ran demo = root.Play(home.Path(), "-game demo --replay " + std::string(TALVON_RECORDINGS) + "/demo-walk.txt");
  EXPECT_EQ(demo.status, 0) << demo.output;
  EXPECT_EQ(test::ReadFile(SavesOf(home, "demo") + "/world.dat"), "crystal=0\ncave_seen=1\nmap=cave.rmp\n\n")
      << demo.output;

  // A zipped game among the player's own plays and saves the same way.
  fs::create_directories(home / ".local/share/talvon/games");
  ASSERT_TRUE(test::WriteZip(
      home / ".local/share/talvon/games/quest.zip",
      {{"game.inf", "name=Quest\nscript=main.js\n"},
       {"scripts/main.js", "function game() { var f = OpenFile('s'); f.write('level', 3); ExitMessage('saved'); }"}}));
  const Ran quest = root.Play(home.Path(), "-game quest.zip");
  EXPECT_NE(quest.output.find("saved"), std::string::npos) << quest.output;
  EXPECT_EQ(test::ReadFile(SavesOf(home, "quest") + "/s"), "level=3\n\n");
  ExpectAPackedGameOpensWithADoubleClick(root, home);

  EXPECT_EQ(Snapshot(root.Path()), installed);  // nothing under the root changed
}

}  // namespace
}  // namespace talvon
