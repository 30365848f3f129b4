#include "platform/Termination.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace talvon {
namespace {

// The process's one signal handler (and pthread_atfork's child handler),
// which take no data, read and write these.
volatile std::sig_atomic_t termination_requested = 0;
// Negative: a signal is only recorded.
volatile std::sig_atomic_t exit_code_at_once = -1;
volatile std::sig_atomic_t armed_process = 0;  // the process that armed it

void OnTerminationSignal(int) {
  if (exit_code_at_once >= 0) _exit(exit_code_at_once);
  termination_requested = 1;
}

void Install(int flags) {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// A child forked while armed goes when the process goes: SDL shows its X11
// message box from a child of its own, which would otherwise stay on the
// screen. Async-signal-safe, as a forked child of threads must be.
void FollowParentWhenArmed() {
  if (exit_code_at_once < 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != armed_process) _exit(exit_code_at_once);  // gone already
}

}  // namespace

// Back to the default action once caught: the second signal ends the process.
void InstallTerminationHandlers() { Install(SA_RESETHAND | SA_RESTART); }

bool TerminationRequested() { return termination_requested != 0; }

// Installed again: a signal that came already has reset the handler.
bool EndAtOnceOnTermination(int exit_code) {
  // pthread_atfork's handlers carry no data and pile up: registered once a process.
  static const bool following = pthread_atfork(nullptr, nullptr, FollowParentWhenArmed) == 0;
  (void)following;
  armed_process = getpid();
  exit_code_at_once = exit_code;
  Install(SA_RESTART);
  return TerminationRequested();
}

}  // namespace talvon
