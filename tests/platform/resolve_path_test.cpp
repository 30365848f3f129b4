/*
 * Resolves paths relative to a temporary working directory and expects the spelling found on disk,
 * or the written path with only its separators changed when nothing matches.
 */
#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

TEST(ResolvePath, FindsFilesWrittenInAnotherCaseOrWithBackslashes) {
  test::TempDir dir;
  dir.Write("images/hero.png", "x");
  dir.Write("Maps/Town/Start.rmp", "x");
  const std::string old_cwd = host::GetCurrentDirectory();
  ASSERT_TRUE(host::SetCurrentDirectory(dir.Path()));
  // A match is all or nothing: IMAGES stays in capitals when the file below it is missing,
  // although images exists. Dot segments are kept, not collapsed.
  const struct {
    const char* written;
    const char* resolved;
  } cases[] = {
      {"images/hero.png", "images/hero.png"},
      {"images/Hero.PNG", "images/hero.png"},
      {"IMAGES\\HERO.png", "images/hero.png"},
      {"maps\\town\\start.RMP", "Maps/Town/Start.rmp"},
      {"maps/./town/../Town/start.rmp", "Maps/./Town/../Town/Start.rmp"},
      {"images/missing.png", "images/missing.png"},  // nothing matches: only separators change
      {"IMAGES/missing\\x.png", "images/missing/x.png"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::ResolvePath(c.written), c.resolved) << c.written;
  EXPECT_EQ(host::ResolvePath(dir.Path() + "/IMAGES/HERO.PNG"), dir.Path() + "/images/hero.png");
  // The working directory belongs to the whole process, so later tests would inherit it.
  host::SetCurrentDirectory(old_cwd);
}

}  // namespace
}  // namespace talvon
