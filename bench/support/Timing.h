// The benchmarks' clock work: how long a call of a function takes, as the
// best of several rounds, so that the noise of a busy machine (which only
// ever adds time) falls out.
#pragma once

#include <functional>
#include <vector>

namespace talvon::bench {

struct Rounds {
  double min_seconds = 0.01;  // a function's calls in one round take at least this long
  int count = 15;
};

// Seconds per call of each function. Each one's calls per round are doubled
// until a round lasts rounds.min_seconds; then all of them run in interleaved
// rounds, so that a slow spell of the machine slows every function alike, and
// each one's best round counts.
std::vector<double> SecondsPerCall(const std::vector<std::function<void()>>& fns, Rounds rounds = {});

// Seconds per call of fn over `count` rounds of `calls` calls each, best
// round; reset runs, untimed, before every round, for a function whose calls
// use up some state (a cache filling, a list growing).
double SecondsPerCallAfterReset(const std::function<void()>& fn, long calls, int count,
                                const std::function<void()>& reset);

}  // namespace talvon::bench
