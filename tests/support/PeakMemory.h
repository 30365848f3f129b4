// How much memory a piece of code takes at its peak, measured in a fresh
// process so that what earlier tests used cannot hide it.
#pragma once

#include <functional>

namespace talvon::test {

// Runs `work` in a forked child and returns how far the child's peak resident
// memory rose meanwhile, in kilobytes; -1 if the child could not report it
// (it crashed, or the fork failed). The child never returns to the test.
long PeakGrowthKilobytes(const std::function<void()>& work);

// The same for the programs `work` runs and waits for: the largest peak
// resident memory among them, in kilobytes, or -1.
long PeakKilobytesOfProgramsRun(const std::function<void()>& work);

}  // namespace talvon::test
