#include "support/PeakMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvon::test {
namespace {

long PeakKilobytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

// Runs `measure` in a forked child, which starts its own peak counts, and
// returns the number it reports; -1 when it reports none.
long ReportedByChild(const std::function<long()>& measure) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const long figure = measure();
    _exit(write(fds[1], &figure, sizeof figure) == sizeof figure ? 0 : 1);
  }
  close(fds[1]);
  long figure = -1;
  if (child < 0 || read(fds[0], &figure, sizeof figure) != sizeof figure) figure = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return figure;
}

}  // namespace

long PeakGrowthKilobytes(const std::function<void()>& work) {
  return ReportedByChild([&work] {
    const long before = PeakKilobytes(RUSAGE_SELF);
    work();
    return PeakKilobytes(RUSAGE_SELF) - before;
  });
}

long PeakKilobytesOfProgramsRun(const std::function<void()>& work) {
  return ReportedByChild([&work] {
    work();
    return PeakKilobytes(RUSAGE_CHILDREN);
  });
}

}  // namespace talvon::test
