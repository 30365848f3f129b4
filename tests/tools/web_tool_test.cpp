// talvon-tool web makes a folder to upload: the web runtime's files as they
// are, without its own games, the checked game packed into games/ with the
// list the page reads, and a README for hosts; it makes nothing where it
// would overwrite or where the game has errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/GameArchive.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A web runtime as make web lays it out, with a game of its own.
const struct {
  const char* path;
  std::string contents;
} kRuntimeFiles[] = {
    {"index.html", "<!doctype html>\n"}, {"talvon.wasm", std::string("\0asm\1\0\0\0\xff\r\n", 11)},
    {"coi-serviceworker.js", "self;\n"}, {"lib/chiptune3/chiptune3.js", "export {};\n"},
    {"system/system.ini", "[x]\n"},
};

void WriteRuntime(const std::string& dir) {
  for (const auto& file : kRuntimeFiles) {
    fs::create_directories(fs::path(dir + "/" + file.path).parent_path());
    std::ofstream(dir + "/" + file.path, std::ios::binary) << file.contents;
  }
  fs::create_directories(dir + "/games");
  std::ofstream(dir + "/games/demo.talvon") << "the runtime's own demo";
}

// What a made folder must hold for the game quest.
void ExpectFolder(const std::string& out) {
  for (const auto& file : kRuntimeFiles) EXPECT_EQ(ReadFile(out + "/" + file.path), file.contents) << file.path;
  EXPECT_FALSE(fs::exists(out + "/games/demo.talvon"));
  std::string error;
  const auto archive = host::GameArchive::Open(out + "/games/quest.talvon", error);
  ASSERT_TRUE(archive) << error;
  EXPECT_TRUE(archive->OpenFile("game.inf", 1 << 20));
  EXPECT_EQ(ReadFile(out + "/games/index.json"), "[\"quest\"]\n");
  const std::string readme = ReadFile(out + "/README.txt");
  EXPECT_TRUE(Holds(readme, "Cross-Origin-Opener-Policy: same-origin")) << readme;
  EXPECT_TRUE(Holds(readme, "Cross-Origin-Embedder-Policy: require-corp")) << readme;
  EXPECT_TRUE(Holds(readme, "coi-serviceworker.js")) << readme;
}

TEST(WebTool, MakesTheFolderOfTheRuntimeAndThePackedGame) {
  TempDir dir;
  WriteRuntime(dir / "runtime");
  ASSERT_EQ(test::RunTalvonTool(dir, "new Quest " + (dir / "quest")).status, 0);
  const test::ToolRun made =
      test::RunTalvonTool(dir, "web " + (dir / "quest") + " " + (dir / "site") + " --runtime " + (dir / "runtime"));
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  ExpectFolder(dir / "site");
  // An empty directory is made into the folder too.
  fs::create_directory(dir / "empty");
  EXPECT_EQ(
      test::RunTalvonTool(dir, "web " + (dir / "quest") + " " + (dir / "empty") + " --runtime " + (dir / "runtime"))
          .status,
      0);
  ExpectFolder(dir / "empty");
}

// Installed, the web runtime is share/talvon/web: the runtime's tree's web/.
TEST(WebTool, FindsTheWebRuntimeInItsTree) {
  test::RuntimeTree tree;
  WriteRuntime(tree / "web");
  fs::create_hard_link(TALVON_DIST "/talvon-tool", tree / "talvon-tool");
  TempDir dir;
  ASSERT_EQ(test::RunTalvonTool(dir, "new Quest " + (dir / "quest")).status, 0);
  test::RunOptions options;
  options.program = "talvon-tool";
  options.args = {"web", dir / "quest", dir / "site"};
  const test::RunResult made = tree.Run(options);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  ExpectFolder(dir / "site");
}

TEST(WebTool, MakesNothingWhereItWouldOverwriteOrTheGameHasErrors) {
  TempDir dir;
  WriteRuntime(dir / "runtime");
  ASSERT_EQ(test::RunTalvonTool(dir, "new Quest " + (dir / "quest")).status, 0);
  dir.Write("broken/game.inf", "name=Broken\nscript=main.js\n");
  dir.Write("broken/scripts/main.js", "function game() { LoadImage('missing.png'); \n");
  dir.Write("full/keep.txt", "mine");
  dir.Write("file", "mine");
  WriteRuntime(dir / "no-wasm");
  fs::remove(dir / "no-wasm/talvon.wasm");
  const struct {
    std::string game, out, runtime, says;
  } cases[] = {
      {"quest", "full", "runtime", "exists and is not an empty directory"},
      {"quest", "file", "runtime", "exists and is not an empty directory"},
      {"quest", "site", "missing", "make web"},
      {"quest", "site", "no-wasm", "no web runtime"},
      {"broken", "site", "runtime", "nothing was packed"},
      {"missing", "site", "runtime", "is not a directory"},
      {"quest", "runtime/site", "runtime", "is inside the web runtime"},
      {"quest", "runtime/lib/../site", "runtime", "is inside the web runtime"},
  };
  for (const auto& c : cases) {
    const test::ToolRun run =
        test::RunTalvonTool(dir, "web " + (dir / c.game) + " " + (dir / c.out) + " --runtime " + (dir / c.runtime));
    EXPECT_EQ(run.status, 1) << c.game << " " << c.out << " " << c.runtime;
    EXPECT_TRUE(Holds(run.err, c.says)) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / "site"));
  EXPECT_FALSE(fs::exists(dir / "runtime/site"));
  EXPECT_EQ(ReadFile(dir / "full/keep.txt"), "mine");
  EXPECT_EQ(ReadFile(dir / "file"), "mine");
  // An empty directory given for a game with errors is left empty.
  fs::create_directory(dir / "empty");
  EXPECT_EQ(
      test::RunTalvonTool(dir, "web " + (dir / "broken") + " " + (dir / "empty") + " --runtime " + (dir / "runtime"))
          .status,
      1);
  EXPECT_TRUE(fs::is_empty(dir / "empty"));
}

}  // namespace
}  // namespace talvon
