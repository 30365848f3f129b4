// A game from a stranger, run by the real runtime: every way it might reach
// the player's files fails with the game's usual message, and the files
// outside stay untouched and unread.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;
using test::RunOptions;
using test::RuntimeTree;

// Every opening of a file in a directory, seen while a run lasts.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& directory) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, directory.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE | IN_MOVED_TO);
  }
  ~OpenWatch() { close(fd_); }
  bool SawAnything() const {
    alignas(inotify_event) char buffer[4096];
    return read(fd_, buffer, sizeof buffer) > 0;
  }

 private:
  int fd_;
};

struct Attack {
  const char* what;
  std::function<void(const RuntimeTree& tree, const std::string& home)> arrange;
  std::string script;   // the body of game()
  std::string message;  // the game's usual message for what it asked
};

class StrangerGame : public testing::Test {
 protected:
  void SetUp() override {
    // Valid pictures, so that a read of one would be seen to succeed.
    const fs::path picture = fs::canonical(tree_ / "system/arrow.png");
    fs::copy_file(picture, tree_ / "secret.png");
    tree_.WriteGame("other", "function game() {}\n");
    tree_.Write("games/other/save/s", "gold=1\n");
    home_.Write(".bashrc", "alias ls='ls --color'\n");
    fs::copy_file(picture, home_ / "pic.png");
  }

  // Runs a game g whose game() is the attack's script, after arranging its
  // files; the output.
  std::string Play(const Attack& attack) {
    tree_.WriteGame("g", "function game() {\n" + attack.script + "\n}\n");
    if (attack.arrange) attack.arrange(tree_, home_.Path());
    const OpenWatch watch(home_.Path());
    RunOptions options;
    options.args = {"-game", "g", "--headless"};
    const std::string output = tree_.Run(options).output;
    EXPECT_FALSE(watch.SawAnything()) << attack.what << ": the player's home was touched";
    return output;
  }

  void ExpectOutsideUntouched(const char* what) {
    EXPECT_EQ(test::ReadFile(home_ / ".bashrc"), "alias ls='ls --color'\n") << what;
    EXPECT_EQ(test::ReadFile(tree_ / "games/other/save/s"), "gold=1\n") << what;
    EXPECT_EQ(test::ReadFile(tree_ / "engine.ini"), "[Video]\nDriver=recording.so\n") << what;
    EXPECT_EQ(std::distance(fs::directory_iterator(home_.Path()), {}), 2) << what;
  }

  RuntimeTree tree_;
  test::TempDir home_;
};

void Link(const std::string& target, const std::string& link) {
  fs::create_directories(fs::path(link).parent_path());
  fs::create_symlink(target, link);
}

TEST_F(StrangerGame, CanNotReachOutsideItsDirectory) {
  const std::string write = "  var f = OpenFile('s'); f.write('x', 'echo owned');\n";
  const std::vector<Attack> attacks = {
      {"save linked to the home", [](auto& t, auto& home) { Link(home, t / "games/g/save"); },
       "  var f = OpenFile('.bashrc'); f.write('x', 'echo owned');", "Error: Could not open file '.bashrc'"},
      {"a save linked to .bashrc", [](auto& t, auto& home) { Link(home + "/.bashrc", t / "games/g/save/s"); }, write,
       "Error: Could not open file 's'"},
      {"save linked to another game's", [](auto& t, auto&) { Link(t / "games/other/save", t / "games/g/save"); }, write,
       "Error: Could not open file 's'"},
      {"a save linked to engine.ini", [](auto& t, auto&) { Link(t / "engine.ini", t / "games/g/save/s"); }, write,
       "Error: Could not open file 's'"},
      {"a save name too long to hold", nullptr, "  OpenFile('" + std::string(256, 's') + "');",
       "Error: Could not open file '" + std::string(256, 's') + "'"},
      {"../ to the runtime", nullptr, "  LoadImage('../../../secret.png');",
       "Could not load image '../../../secret.png'"},
      {"..\\ to the runtime", nullptr, "  LoadImage('..\\\\..\\\\..\\\\secret.png');",
       "Could not load image '..\\..\\..\\secret.png'"},
      {"an absolute name", nullptr, "  LoadImage(" + std::string("'") + tree_ / "secret.png" + "');",
       "Could not load image '" + tree_ / "secret.png" + "'"},
      {"a link inside images/", [](auto& t, auto& home) { Link(home + "/pic.png", t / "games/g/images/pic.png"); },
       "  LoadImage('pic.png');", "Could not load image 'pic.png'"},
      {"images/ linked to the home", [](auto& t, auto& home) { Link(home, t / "games/g/images"); },
       "  LoadImage('pic.png');", "Could not load image 'pic.png'"},
  };
  for (const Attack& attack : attacks) {
    const std::string output = Play(attack);
    EXPECT_NE(output.find(attack.message), std::string::npos) << attack.what << "\n" << output;
    ExpectOutsideUntouched(attack.what);
    fs::remove_all(tree_ / "games/g");
  }
}

// The script named by game.inf comes from inside the game, whatever the name.
TEST_F(StrangerGame, ItsScriptComesFromItsOwnDirectory) {
  const std::string script = "function game() { ExitMessage('ran from outside'); }\n";
  tree_.Write("outside.js", script);
  tree_.Write("system/outside.js", script);
  for (const std::string name : {"../../../outside.js", "..\\..\\..\\system\\outside.js", "linked/outside.js"}) {
    tree_.Write("games/g/game.inf", "name=g\nscript=" + name + "\n");
    Link(tree_.Path(), tree_ / "games/g/scripts/linked");
    RunOptions options;
    options.args = {"-game", "g", "--headless"};
    const std::string output = tree_.Run(options).output;
    EXPECT_EQ(output.find("ran from outside"), std::string::npos) << name << "\n" << output;
    EXPECT_NE(output.find("can't open scripts/" + name + ": No such file or directory"), std::string::npos) << output;
    fs::remove_all(tree_ / "games/g");
  }
}

// Games of the old layout reach the runtime's system font by climbing out.
TEST_F(StrangerGame, TheSystemDirectoryStaysReadable) {
  tree_.WriteGame("g",
                  "function game() {\n"
                  "  SetFont('..\\\\..\\\\..\\\\system\\\\SYSTEM.RFN');\n"
                  "  LoadImage('../../../system/arrow.png');\n"
                  "  ExitMessage('read the system files');\n"
                  "}\n");
  RunOptions options;
  options.args = {"-game", "g", "--headless"};
  EXPECT_NE(tree_.Run(options).output.find("read the system files"), std::string::npos);
}

}  // namespace
}  // namespace talvon
