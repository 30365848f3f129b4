// How an import's name becomes a file of the game's scripts directory.
#include "script/ScriptModules.h"

#include <gtest/gtest.h>

namespace talvon {
namespace {

// A leading slash starts from scripts/, a dot path from the importing file's directory:
// "../../top.json" in scripts/lib/deep climbs two levels to scripts/top.json, while "../up.mjs" in
// scripts/main.mjs would climb out and is refused.
TEST(ScriptModules, SpecifiersResolveInsideTheScriptsDirectory) {
  const struct {
    const char* from;
    const char* specifier;
    const char* path;  // null: refused
  } cases[] = {
      {"scripts/main.mjs", "./lib/vec.mjs", "scripts/lib/vec.mjs"},
      {"scripts/lib/a.mjs", "./b.mjs", "scripts/lib/b.mjs"},
      {"scripts/lib/deep/a.mjs", "../../top.json", "scripts/top.json"},
      {"scripts/lib/a.mjs", "/other/b.mjs", "scripts/other/b.mjs"},
      {"scripts/lib/a.mjs", ".\\win\\b.mjs", "scripts/lib/win/b.mjs"},
      {"scripts/a.mjs", ".//x/./y.mjs", "scripts/x/y.mjs"},
      {"", "./a.mjs", "scripts/a.mjs"},  // code of no file: from scripts/
      {"scripts/main.mjs", "lodash", nullptr},
      {"scripts/main.mjs", "lib/vec.mjs", nullptr},
      {"scripts/main.mjs", "../up.mjs", nullptr},
      {"scripts/lib/a.mjs", "/../x.mjs", nullptr},
      {"scripts/main.mjs", "./", nullptr},
      {"scripts/main.mjs", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " imports " + c.specifier);
    // Declared anew for each case, so a reason left by an earlier refusal cannot satisfy the check
    // that why is filled.
    std::string path, why;
    EXPECT_EQ(ResolveModulePath(c.from, c.specifier, path, why), c.path != nullptr) << why;
    // A refusal must give a reason; what it leaves in path is not checked.
    if (c.path) {
      EXPECT_EQ(path, c.path);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

}  // namespace
}  // namespace talvon
