// Whether a script does nothing but poll: it has spun on its polls for
// kSpinNs, each poll beginning within kIdleGapNs of the one before (of its
// start, or of the end of its pump or its wait, which are the poll's own
// time). That is a loop's own step and the call into the poll, and nothing
// more. A longer gap is work: it ends the idling at that poll at once, so a
// loop that works between its polls, however briefly (a microsecond's
// work), never counts as idle, nor does one that has just spun on its polls
// for a long while. Right after a wait, polls run on cold caches and their
// gaps look like work; a spin that goes on within kSpinNs of the wait is
// idle again after kResumeNs.
#pragma once

#include <cstdint>

namespace talvon {

class PollSpin {
 public:
  static constexpr uint64_t kIdleGapNs = 600;
  static constexpr uint64_t kSpinNs = 1000000;
  static constexpr uint64_t kResumeNs = 20000;

  // A poll begins at now_ns (any monotonic nanosecond count).
  void Began(uint64_t now_ns) {
    if (now_ns - mark_ns_ > kIdleGapNs) spin_start_ns_ = now_ns;
    mark_ns_ = now_ns;
  }
  // The poll pumped the messages until now_ns.
  void Pumped(uint64_t now_ns) { mark_ns_ = now_ns; }
  // The poll waited for a message until now_ns.
  void Waited(uint64_t now_ns) { mark_ns_ = waited_ns_ = now_ns; }

  bool Idle() const {
    const bool resumed = waited_ns_ != 0 && spin_start_ns_ - waited_ns_ < kSpinNs;
    return mark_ns_ - spin_start_ns_ >= (resumed ? kResumeNs : kSpinNs);
  }

 private:
  uint64_t mark_ns_ = 0;
  uint64_t spin_start_ns_ = 0;
  uint64_t waited_ns_ = 0;
};

}  // namespace talvon
