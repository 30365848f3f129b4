// talvon-tool's manual page describes every subcommand its --help lists.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

TEST(ManualPage, DescribesEverySubcommandTheHelpLists) {
  test::TempDir dir;
  const test::ToolRun help = test::RunTalvonTool(dir, "--help");
  ASSERT_EQ(help.status, 0);
  const std::string page = test::ReadFile(TALVON_SOURCE_DIR "/data/man/talvon-tool.1");
  ASSERT_FALSE(page.empty());
  // The help's table: two spaces, the subcommand, then its description.
  const std::regex row("^  ([a-z]+) {2,}\\S");
  int listed = 0;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, row)) continue;
    ++listed;
    EXPECT_NE(page.find("\n.B " + match[1].str() + "\n"), std::string::npos) << match[1];
  }
  EXPECT_GE(listed, 8);
}

}  // namespace
}  // namespace talvon
