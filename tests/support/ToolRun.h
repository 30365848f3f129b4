// Runs build/dist/talvon-tool as a game maker would, capturing what it says.
#pragma once

#include <string>

#include "support/TempDir.h"

namespace talvon::test {

struct ToolRun {
  int status;  // exit code, -1 if it didn't exit normally
  std::string out, err;
};

// args follow "talvon-tool"; standard error is kept in a file of dir.
ToolRun RunTalvonTool(const TempDir& dir, const std::string& args);

}  // namespace talvon::test
