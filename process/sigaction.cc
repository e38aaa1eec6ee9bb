// Installing signal actions: sigaction, signal and its System V and BSD forms.
#include <errno.h>
#include "process/signal.h"
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"

namespace tarn {

// Installs signal actions through one routine, set_action_internal, which converts between the C
// and kernel structures. The public functions reach it through sigaction, which refuses reserved
// and out-of-range signals and takes abort_lock for SIGABRT. handler_installed_set only gains
// bits, and the spawn code reads it to learn which signals may need resetting in a child.
constinit volatile unsigned long handler_installed_set = 0;
constinit int reserved_unblocked = 0;

namespace {

// The kernel's field order, which differs from struct sigaction; mask is one 8-byte word, matching
// kernel_sigset_size.
struct kernel_sigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};
static_assert(sizeof(kernel_sigaction) == 32);

// A signal number the public interfaces accept.
inline bool application_signal(int sig) { return static_cast<unsigned>(sig - 1) < 64 && (sig < 32 || sig > 34); }

}  // namespace

void block_signals(unsigned long mask, unsigned long* old) {
  sys(SYS_rt_sigprocmask, SIG_BLOCK, &mask, old, kernel_sigset_size);
}

void restore_signals(const unsigned long* old) { sys(SYS_rt_sigprocmask, SIG_SETMASK, old, nullptr, kernel_sigset_size); }

int set_action_internal(int sig, const struct sigaction* act, struct sigaction* old) {
  kernel_sigaction k, ko;
  if (act) {
    void (*h)(int) = act->sa_handler;
    if (h != SIG_DFL && h != SIG_IGN) {
      // Recorded before the system call, so a handler is not live without its bit; signal 2 sets
      // bit 1. The bit stays even if the call fails.
      atomic_fetch_or(&handler_installed_set, 1UL << (sig - 1));
      if (!runtime_state.multithreaded && !reserved_unblocked) {
        // 3UL << 32 sets bits 32 and 33, which stand for signals 33 and 34.
        unsigned long cancel_and_broadcast = 3UL << 32;
        sys(SYS_rt_sigprocmask, SIG_UNBLOCK, &cancel_and_broadcast, nullptr, kernel_sigset_size);
        reserved_unblocked = 1;
      }
      if (!(act->sa_flags & SA_RESTART)) {
        // Stored, with a barrier, before the system call, so the flag is already 1 when a handler
        // without SA_RESTART takes effect.
        __atomic_store_n(&eintr_reportable, 1, __ATOMIC_SEQ_CST);
        atomic_barrier();
      }
    }
    k.handler = h;
    // Going through unsigned int prevents sign extension: SA_RESETHAND is 0x80000000, which as a
    // negative int would set the upper 32 bits too.
    k.flags = static_cast<unsigned int>(act->sa_flags) | SA_RESTORER;
    k.restorer = signal_restorer;
    k.mask = act->sa_mask.__bits[0];
  }
  // A null act only queries, and k is then left unfilled and not passed.
  long r = sys(SYS_rt_sigaction, sig, act ? &k : nullptr, old ? &ko : nullptr, kernel_sigset_size);
  if (r == 0 && old) {
    old->sa_handler = ko.handler;
    old->sa_flags = static_cast<int>(ko.flags);
    old->sa_mask.__bits[0] = ko.mask;
  }
  return static_cast<int>(syscall_result(r));
}

}  // namespace tarn

extern "C" int sigaction(int sig, const struct sigaction* __restrict act, struct sigaction* __restrict old) noexcept {
  if (!tarn::application_signal(sig)) return static_cast<int>(tarn::syscall_result(-EINVAL));
  if (sig != SIGABRT) return tarn::set_action_internal(sig, act, old);
  // abort() resets SIGABRT under the same lock.
  unsigned long saved;
  // Signals are blocked before the lock is taken; otherwise a handler on this thread that needs
  // abort_lock would wait for itself.
  tarn::block_signals(tarn::all_signal_mask, &saved);
  tarn::internal_lock(&tarn::abort_lock);
  int r = tarn::set_action_internal(sig, act, old);
  tarn::internal_unlock(&tarn::abort_lock);
  tarn::restore_signals(&saved);
  return r;
}

namespace {
using handler_fn = void (*)(int);

handler_fn install(int sig, handler_fn fn, int flags, struct sigaction* old) {
  struct sigaction sa = {};
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  return sigaction(sig, &sa, old) < 0 ? SIG_ERR : old->sa_handler;
}
}  // namespace

extern "C" handler_fn signal(int sig, handler_fn fn) noexcept {
  struct sigaction old;
  return install(sig, fn, SA_RESTART, &old);
}

extern "C" handler_fn bsd_signal(int sig, handler_fn fn) noexcept { return signal(sig, fn); }
extern "C" handler_fn __sysv_signal(int sig, handler_fn fn) noexcept { return signal(sig, fn); }

extern "C" int siginterrupt(int sig, int flag) noexcept {
  struct sigaction sa = {};
  // Starts from the current action, so the handler and its mask survive the change of one flag.
  if (sigaction(sig, nullptr, &sa) < 0) return -1;
  if (flag) sa.sa_flags &= ~SA_RESTART;
  else sa.sa_flags |= SA_RESTART;
  return sigaction(sig, &sa, nullptr);
}

extern "C" int sigignore(int sig) noexcept {
  struct sigaction sa = {};
  sa.sa_handler = SIG_IGN;
  return sigaction(sig, &sa, nullptr);
}

extern "C" handler_fn sigset(int sig, handler_fn disp) noexcept {
  sigset_t one, previous;
  sigemptyset(&one);
  if (sigaddset(&one, sig) < 0) return SIG_ERR;
  struct sigaction old = {};
  if (disp == SIG_HOLD) {
    if (sigaction(sig, nullptr, &old) < 0) return SIG_ERR;
    if (sigprocmask(SIG_BLOCK, &one, &previous) < 0) return SIG_ERR;
  } else {
    // The action is installed before the signal is unblocked, so a pending one meets the new
    // disposition.
    if (install(sig, disp, 0, &old) == SIG_ERR) return SIG_ERR;
    if (sigprocmask(SIG_UNBLOCK, &one, &previous) < 0) return SIG_ERR;
  }
  // previous is the mask from before the change, so a signal that was already blocked reports
  // SIG_HOLD instead of its handler.
  return sigismember(&previous, sig) ? SIG_HOLD : old.sa_handler;
}
