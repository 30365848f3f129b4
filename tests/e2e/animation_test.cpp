// PlayAnimation in a running game: the animation plays from the game's anim
// directory, the game goes on after it, and closing the window still ends the
// runtime while it plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FlicWriter.h"
#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::RunOptions;
using test::RuntimeTree;

// A 64 x 48 animation of `frames` grey pictures at 20 ms a frame; its header
// counts `frame_count` frames (-1: as many as there are).
std::string Animation(int frames, int frame_count) {
  test::FlicFixture f;
  f.width = 64;
  f.height = 48;
  f.speed = 20;
  f.frame_count = frame_count;
  for (int k = 0; k < frames; ++k) {
    const std::vector<uint8_t> fill(64 * 48, static_cast<uint8_t>(k * 40));
    f.frames.push_back({{15, test::FlicByteRun(fill, 64, 48)}});
  }
  std::vector<test::FlicColor> greys(256);
  for (int i = 0; i < 256; ++i) greys[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  f.frames[0].insert(f.frames[0].begin(), test::FlicChunk{4, test::FlicPalette(greys)});
  const std::vector<uint8_t> bytes = test::EncodeFlic(f);
  return std::string(bytes.begin(), bytes.end());
}

const char* const kScript =
    "function game() {\n"
    "  var file = OpenFile('s');\n"
    "  file.write('before', 1);\n"
    "  PlayAnimation('INTRO.FLC');\n"
    "  file.write('after', 1);\n"
    "}\n";

TEST(Animation, PlaysFromTheAnimDirectoryAndTheGameGoesOn) {
  RuntimeTree tree;
  tree.WriteGame("g", kScript);
  // The header promises more frames than there are, so it ends by itself after the third.
  tree.Write("games/g/anim/intro.flc", Animation(3, 10));
  RunOptions options;
  options.args = {"-game", "g"};
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output.find("rror"), std::string::npos) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "before=1\nafter=1\n\n");
}

TEST(Animation, ClosingTheWindowWhileItPlaysEndsTheRuntime) {
  RuntimeTree tree;
  tree.WriteGame("g", kScript);
  tree.Write("games/g/anim/intro.flc", Animation(4, 3));  // three frames and the ring: it loops
  RunOptions options;
  options.args = {"-game", "g"};
  options.CloseAtFirstFrame();  // the animation's first frame
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(test::ReadFile(tree / "games/g/save/s"), "before=1\n\n");  // written at the exit
}

TEST(Animation, OneThatCannotBeLoadedEndsTheGameWithAMessage) {
  RuntimeTree tree;
  tree.WriteGame("g", "function game() { PlayAnimation('none.flc'); }\n");
  RunOptions options;
  options.args = {"-game", "g"};
  options.terminate_on_output = "Could not load animation 'none.flc'";
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_NE(result.output.find(options.terminate_on_output), std::string::npos) << result.output;
}

}  // namespace
}  // namespace talvon
