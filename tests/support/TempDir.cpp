#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace talvon::test {

// Inside the test program's scratch directory (TestEnvironment.cpp), so a
// test that dies leaves nothing behind once the program ends.
TempDir::TempDir() {
  const char* scratch = std::getenv("TALVON_TEST_SCRATCH");
  std::string pattern = std::string(scratch && *scratch ? scratch : "/tmp") + "/test-XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& contents) const {
  const std::string full = *this / name;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  // The temporary stream closes here, so the contents are flushed before the path is returned.
  std::ofstream(full, std::ios::binary) << contents;
  return full;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace talvon::test
