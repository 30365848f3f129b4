/*
 * Times functions in batches of calls and keeps the lowest time per call. SecondsPerCall first
 * finds a batch size for each function, while SecondsPerCallAfterReset takes a fixed one from its
 * caller.
 */
#include "Timing.h"

#include <algorithm>
#include <chrono>

namespace talvon::bench {
namespace {

double SecondsFor(const std::function<void()>& fn, long calls) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (long i = 0; i < calls; ++i) fn();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// With a 10 ms minimum, a 1 ms function is tried with 1, 2, 4, 8 and then 16 calls, and 16 is
// returned. These trial timings are not kept.
long CalibratedCalls(const std::function<void()>& fn, double min_seconds) {
  long calls = 1;
  while (SecondsFor(fn, calls) <= min_seconds) calls *= 2;
  return calls;
}

}  // namespace

std::vector<double> SecondsPerCall(const std::vector<std::function<void()>>& fns, Rounds rounds) {
  std::vector<long> calls;
  for (const auto& fn : fns) calls.push_back(CalibratedCalls(fn, rounds.min_seconds));
  std::vector<double> best(fns.size(), 1e30);
  for (int round = 0; round < rounds.count; ++round) {
    // Every function has its turn within a round, with its own batch size.
    for (size_t f = 0; f < fns.size(); ++f) best[f] = std::min(best[f], SecondsFor(fns[f], calls[f]) / calls[f]);
  }
  return best;
}

double SecondsPerCallAfterReset(const std::function<void()>& fn, long calls, int count,
                                const std::function<void()>& reset) {
  double best = 1e30;
  for (int round = 0; round < count; ++round) {
    reset();
    best = std::min(best, SecondsFor(fn, calls) / calls);
  }
  return best;
}

}  // namespace talvon::bench
