// Signal masks: pthread_sigmask, sigprocmask, sigpending, sigsuspend and
// the System V forms sighold, sigrelse, sigpause.
#include <errno.h>
#include "process/signal.h"
#include "runtime/syscall.h"

// Changes, reads and waits on signal masks. pthread_sigmask returns an error number and hides
// signals 32 to 34 from the old mask; sigprocmask wraps it and reports through errno. sighold and
// sigrelse pass it a one-signal set.
extern "C" int pthread_sigmask(int how, const sigset_t* __restrict set, sigset_t* __restrict old) noexcept {
  // how matters only when a set is given, so a pure query skips the check; the cast also rejects
  // negative values.
  if (set && static_cast<unsigned>(how) > SIG_SETMASK) return EINVAL;
  long r = tarn::sys(SYS_rt_sigprocmask, how, set, old, tarn::kernel_sigset_size);
  if (r == 0 && old) old->__bits[0] &= ~tarn::reserved_signal_mask;
  return static_cast<int>(-r);
}

extern "C" int sigprocmask(int how, const sigset_t* __restrict set, sigset_t* __restrict old) noexcept {
  int e = pthread_sigmask(how, set, old);
  if (!e) return 0;
  tarn::set_errno(e);
  return -1;
}

extern "C" int sigpending(sigset_t* set) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_rt_sigpending, set, tarn::kernel_sigset_size)));
}

extern "C" int sigsuspend(const sigset_t* mask) {
  return static_cast<int>(
      tarn::syscall_result(tarn::sys_cancellable(SYS_rt_sigsuspend, mask, tarn::kernel_sigset_size)));
}

namespace {
int change_one(int how, int sig) {
  sigset_t one;
  sigemptyset(&one);
  if (sigaddset(&one, sig) < 0) return -1;
  return sigprocmask(how, &one, nullptr);
}
}  // namespace

extern "C" int sighold(int sig) noexcept { return change_one(SIG_BLOCK, sig); }
extern "C" int sigrelse(int sig) noexcept { return change_one(SIG_UNBLOCK, sig); }

extern "C" int sigpause(int sig) {
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  // Only the local copy changes. sigsuspend installs it and waits in one step, so if sig was
  // blocked, one that arrives earlier stays pending and ends the wait.
  if (sigdelset(&mask, sig) < 0) return -1;
  return sigsuspend(&mask);
}
