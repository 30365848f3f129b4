// What a recording holds: each event with the read of input that first sees
// it and that read's frame; events no read saw are not written.
#include "platform/InputRecording.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace talvon {
namespace {

using host::Message;
using host::MessageType;

TEST(InputRecording, EventsCarryTheReadThatFirstSeesThem) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(StartRecordingInput(dir / "input.txt", host::RunStart{}, error)) << error;
  BeginInputRead();
  EXPECT_TRUE(TakeWindowInput(Message{MessageType::kKeyDown, 38, 0}));  // pumped inside read 1
  EndInputRead();
  EXPECT_TRUE(TakeWindowInput(Message{MessageType::kKeyUp, 38, 0}));  // between reads: read 2 sees it
  EXPECT_TRUE(TakeWindowInput(Message{MessageType::kPaint, 0, 0}));  // no input: not recorded
  OnRecordedFrame();
  BeginInputRead();
  BeginInputRead();  // nested: still read 2
  int x = 1;
  int y = -1;
  ThroughRecordedSticks(x, y);
  ThroughRecordedSticks(x, y);  // unchanged: no line
  EndInputRead();
  EndInputRead();
  EXPECT_TRUE(TakeWindowInput(Message{MessageType::kMouseMove, 0, 5u | (7u << 16)}));  // no read saw it
  FinishInputRecording();
  EXPECT_FALSE(IsInputRecordedOrReplayed());
  EXPECT_EQ(test::ReadFile(dir / "input.txt"),
            "talvon input 1\n0 1 key-down 38\n1 2 key-up 38\n1 2 stick 1 -1\n1 3 end\n");
}

}  // namespace
}  // namespace talvon
