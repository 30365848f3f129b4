// Whether a script does nothing but poll: the time spent inside polls and
// between them, each weighted down as it ages (by kWindowNs / (kWindowNs +
// elapsed) at every step), so the shares are those of about the last
// kWindowNs. Idle when most of that time went by inside polls and the script
// did no more than kIdleGapNs of work since the last poll, so work that
// starts after idle polling ends the idling at the first poll. The time a
// poll then waits counts as neither.
#pragma once

#include <algorithm>
#include <cstdint>

namespace talvon {

class PollShare {
 public:
  static constexpr double kWindowNs = 4e6;
  static constexpr double kIdleShare = 0.75;
  static constexpr uint64_t kIdleGapNs = 5000;

  // A poll begins or ends at now_ns (any monotonic nanosecond count).
  void Enter(uint64_t now_ns) {
    gap_ns_ = now_ns - mark_ns_;
    Step(now_ns, outside_, inside_);
  }
  void Leave(uint64_t now_ns) { Step(now_ns, inside_, outside_); }
  // The poll waited until now_ns.
  void Waited(uint64_t now_ns) { mark_ns_ = now_ns; }
  bool Idle() const { return gap_ns_ <= kIdleGapNs && inside_ > kIdleShare * (inside_ + outside_); }

 private:
  // The time since the last step went to `spent`; more than a few windows
  // of it count as that much, which has already outweighed all before.
  void Step(uint64_t now_ns, double& spent, double& other) {
    const double ns = std::min(static_cast<double>(now_ns - mark_ns_), 4 * kWindowNs);
    mark_ns_ = now_ns;
    const double keep = kWindowNs / (kWindowNs + ns);
    spent = spent * keep + ns;
    other *= keep;
  }

  double inside_ = 0;
  double outside_ = 0;
  uint64_t mark_ns_ = 0;
  uint64_t gap_ns_ = UINT64_MAX;
};

}  // namespace talvon
