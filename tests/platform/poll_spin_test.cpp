// When a poll may wait: only once the script has done nothing but poll for
// a while, never while any work goes on between polls.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/PollSpin.h"

namespace talvon::test {
namespace {

// Runs steps of a poll of poll_ns (pumping until its end) followed by
// gap_ns of the script's own, from now.
void Steps(PollSpin& spin, uint64_t& now, int steps, uint64_t poll_ns, uint64_t gap_ns) {
  for (int i = 0; i < steps; ++i) {
    spin.Began(now);
    now += poll_ns;
    spin.Pumped(now);
    now += gap_ns;
  }
}

// A poll that waits wait_ns.
void Wait(PollSpin& spin, uint64_t& now, uint64_t wait_ns) {
  spin.Began(now);
  now += wait_ns;
  spin.Waited(now);
}

TEST(PollSpinTest, IdleOnlyWhenNothingButTheLoopRunsBetweenPolls) {
  const struct {
    uint64_t poll_ns, gap_ns;
    int steps;
    bool idle;
  } cases[] = {
      {20, 100, 10000, true},      // cheap polls in a bare loop, 1.2 ms of it
      {20, 100, 5000, false},      // the same, 0.6 ms: not yet
      {3000, 100, 400, true},      // polls that read the events each time
      {20, 1000, 20000, false},    // a microsecond of work a step
      {3000, 1000, 20000, false},  // a microsecond between costly polls
      {20, 20000, 1000, false},    // 20 us of work a step
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.poll_ns << " ns polls, " << c.gap_ns << " ns between");
    PollSpin spin;
    uint64_t now = 1000000000;
    Steps(spin, now, c.steps, c.poll_ns, c.gap_ns);
    EXPECT_EQ(spin.Idle(), c.idle);
  }
}

// Idle polls wait and stay idle, the first polls after a wake (slow on cold
// caches) ending it only briefly; work resuming ends it at its first poll,
// however long the spin before it was, and every step of work keeps it
// ended; the script spinning alone for a while brings it back.
TEST(PollSpinTest, WorkEndsIdlingAtItsFirstPollAndAWakeOnlyBriefly) {
  PollSpin spin;
  uint64_t now = 5000000000;
  Steps(spin, now, 100000, 20, 100);  // 12 ms of spinning
  ASSERT_TRUE(spin.Idle());
  for (int wait = 0; wait < 20; ++wait) {
    Wait(spin, now, 10000000);
    EXPECT_TRUE(spin.Idle());
    Steps(spin, now, 3, 20, 5000);  // woken on cold caches
    EXPECT_FALSE(spin.Idle());
    Steps(spin, now, 200, 20, 100);  // 24 us of warm spinning
    EXPECT_TRUE(spin.Idle());
  }
  Steps(spin, now, 1, 20, 1000);  // a step of work
  Steps(spin, now, 1, 20, 1000);
  EXPECT_FALSE(spin.Idle());
  Steps(spin, now, 5000, 20, 1000);
  EXPECT_FALSE(spin.Idle());
  // 0.6 ms of spinning more than a millisecond after the last wait: not yet.
  Steps(spin, now, 5000, 20, 100);
  EXPECT_FALSE(spin.Idle());
  Steps(spin, now, 5000, 20, 100);
  EXPECT_TRUE(spin.Idle());
}

}  // namespace
}  // namespace talvon::test
