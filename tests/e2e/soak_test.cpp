// A short soak: the long game of bench/soak at a tenth of its numbers and a
// few seconds of frames, run whole by the runtime (under the sanitizer build,
// LeakSanitizer fails the exit code on any leak).
#include <gtest/gtest.h>

#include "support/RuntimeTree.h"
#include "support/SoakGame.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

TEST(Soak, AShortSoakEndsCleanlyHavingDoneEverything) {
  test::RuntimeTree tree;
  const std::string game = test::WriteSoakGame(tree, {100, 100, 10000, 5});
  test::RunOptions options;
  options.args = {"-game", "soak"};
  const test::RunResult result = tree.Run(options);
  EXPECT_FALSE(result.timed_out);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  const std::string report = test::ReadFile(game + "/save/soak");
  EXPECT_EQ(report.substr(0, report.find("ms0")), "frames=300\nchanges=100\nsaves=100\nsurfaces=10000\n");
  EXPECT_EQ(test::ReadFile(game + "/save/save99"), "number=99\ntext=save file number 99\n\n");
}

}  // namespace
}  // namespace talvon
