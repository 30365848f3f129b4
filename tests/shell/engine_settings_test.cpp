// engine.ini's HeapLimit: read in megabytes, written only when it is not the
// default, so the files config writes stay as they were.
#include "platform/EngineSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/GameFiles.h"
#include "support/TempDir.h"

namespace talvon::test {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EngineSettingsTest, HeapLimitIsReadInMegabytesAndWrittenWhenSet) {
  TempDir dir;
  EXPECT_EQ(ReadEngineSettings(host::GameFiles(), dir / "missing.ini").script_heap_mb, 1024);
  EXPECT_EQ(ScriptHeapBytes(EngineSettings{}), size_t{1} << 30);

  EngineSettings settings;
  ASSERT_TRUE(WriteEngineSettings(dir / "default.ini", settings));
  EXPECT_EQ(Contents(dir / "default.ini").find("HeapLimit"), std::string::npos);

  settings.script_heap_mb = 2048;
  ASSERT_TRUE(WriteEngineSettings(dir / "set.ini", settings));
  EXPECT_NE(Contents(dir / "set.ini").find("[Script]"), std::string::npos);
  const EngineSettings read = ReadEngineSettings(host::GameFiles(), dir / "set.ini");
  EXPECT_EQ(read.script_heap_mb, 2048);
  EXPECT_EQ(ScriptHeapBytes(read), size_t{2048} << 20);

  settings.script_heap_mb = -5;
  EXPECT_EQ(ScriptHeapBytes(settings), 0u);
}

}  // namespace
}  // namespace talvon::test
