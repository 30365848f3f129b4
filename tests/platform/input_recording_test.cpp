// What a recording holds: each event with the read of input that first sees
// it and that read's frame; events no read saw are not written.
#include "platform/InputRecording.h"

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using host::Event;
using host::EventType;

TEST(InputRecording, EventsCarryTheReadThatFirstSeesThem) {
  Platform platform;
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(platform.recording.StartRecording(dir / "input.txt", host::RunStart{1700000000123, 42}, error)) << error;
  platform.recording.BeginRead();
  EXPECT_TRUE(platform.recording.TakeWindowInput(Event{EventType::kKeyDown, 38}));  // pumped inside read 1
  platform.recording.EndRead();
  EXPECT_TRUE(platform.recording.TakeWindowInput(Event{EventType::kKeyUp, 38}));  // between reads: read 2 sees it
  EXPECT_TRUE(platform.recording.TakeWindowInput(Event{EventType::kPaint}));      // no input: not recorded
  platform.recording.OnRecordedFrame();
  platform.recording.BeginRead();
  platform.recording.BeginRead();  // nested: still read 2
  int x = 1;
  int y = -1;
  platform.recording.ThroughRecordedSticks(x, y);
  platform.recording.ThroughRecordedSticks(x, y);  // unchanged: no line
  platform.recording.EndRead();
  platform.recording.EndRead();
  EXPECT_TRUE(platform.recording.TakeWindowInput(Event{EventType::kMouseMove, 0, 5, 7}));  // no read saw it
  platform.recording.Finish();
  EXPECT_FALSE(platform.recording.IsRecordedOrReplayed());
  EXPECT_EQ(test::ReadFile(dir / "input.txt"),
            "talvon input 1\nseed 42\ndate 1700000000123\n0 1 key-down 38\n1 2 key-up 38\n1 2 stick 1 -1\n1 3 end\n");
}

// A replay starts from the seed and date its recording began with; one
// recorded before they were written starts from the fixed ones.
TEST(InputRecording, AReplayStartsFromTheRecordedSeedAndDate) {
  Platform platform;
  const struct {
    const char* file;
    bool read;
    host::RunStart start;
  } cases[] = {
      {"talvon input 1\nseed 42\ndate 1700000000123\n0 1 end\n", true, {1700000000123, 42}},
      {"talvon input 1\n0 1 end\n", true, host::RunStart{}},
      {"talvon input 1\nseed -1\n0 1 end\n", false, {}},
      {"talvon input 1\nseed 4294967296\n", false, {}},
      {"talvon input 1\n0 1 key-down 38\nseed 42\n", false, {}},  // only before the events
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dir.Write("input.txt", c.file);
    host::RunStart start{1, 1};
    std::string error;
    ASSERT_EQ(platform.recording.StartReplaying(dir / "input.txt", true, start, error), c.read) << error;
    if (!c.read) continue;
    EXPECT_EQ(start.seed, c.start.seed);
    EXPECT_EQ(start.date, c.start.date);
  }
}

}  // namespace
}  // namespace talvon
