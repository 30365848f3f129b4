// When a poll may wait: only once the script has spent most of the last few
// milliseconds inside polls, never while real work goes on between them.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/PollShare.h"

namespace talvon::test {
namespace {

// Runs steps of a poll of poll_ns followed by work_ns outside, from now.
void Steps(PollShare& share, uint64_t& now, int steps, uint64_t poll_ns, uint64_t work_ns) {
  for (int i = 0; i < steps; ++i) {
    share.Enter(now);
    now += poll_ns;
    share.Leave(now);
    now += work_ns;
  }
}

TEST(PollShareTest, IdleOnlyWhenPollsTakeMostOfTheTime) {
  const struct {
    uint64_t poll_ns, work_ns;
    bool idle;
  } cases[] = {
      {1000, 100, true},        // a loop doing nothing but poll
      {10000000, 5000, true},   // polls that already wait
      {1000, 20000, false},     // 20 us of work a step
      {2000, 2000, false},      // as much work as polling
      {500, 1000, false},       // a cheap poll between short steps
      {100000, 6000, false},    // slow polls, but more than a few us of work between
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.poll_ns << " ns polls, " << c.work_ns << " ns work");
    PollShare share;
    uint64_t now = 1000000000;
    Steps(share, now, 20000, c.poll_ns, c.work_ns);
    EXPECT_EQ(share.Idle(), c.idle);
  }
}

// Idle polls wait (their waits count as neither polling nor work) and stay
// idle; work resuming ends the idling at its first poll, and short steps of
// work keep it ended; polling alone for a while brings it back.
TEST(PollShareTest, WorkEndsIdlingAtItsFirstPoll) {
  PollShare share;
  uint64_t now = 5000000000;
  Steps(share, now, 1, 1000, 100);
  EXPECT_FALSE(share.Idle());
  Steps(share, now, 30000, 1000, 100);
  ASSERT_TRUE(share.Idle());
  for (int wait = 0; wait < 20; ++wait) {
    Steps(share, now, 1, 1000, 0);
    now += 10000000;
    share.Waited(now);
    now += 100;
  }
  EXPECT_TRUE(share.Idle());
  now += 20000;
  Steps(share, now, 1, 1000, 3000);
  EXPECT_FALSE(share.Idle());
  Steps(share, now, 1000, 1000, 3000);
  EXPECT_FALSE(share.Idle());
  Steps(share, now, 30000, 1000, 100);
  EXPECT_TRUE(share.Idle());
}

}  // namespace
}  // namespace talvon::test
