#include "shell/Termination.h"

#include <csignal>

namespace talvon {
namespace {

volatile std::sig_atomic_t termination_requested = 0;

void OnTerminationSignal(int) { termination_requested = 1; }

}  // namespace

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Back to the default action once caught: the second signal ends the process.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested() { return termination_requested != 0; }

}  // namespace talvon
