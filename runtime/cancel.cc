// Cancellation points: system calls that act on a pending cancellation.
#include <errno.h>
#include "runtime/cancel.h"
#include "runtime/syscall.h"

extern "C" long cancel_syscall_entry(volatile int* flag, long n, long a, long b, long c, long d, long e,
                                     long f);

// The thread code supplies the real exit; until threads exist nothing can
// request cancellation, so this default is never reached.
__attribute__((weak)) void tarn::exit_cancelled_thread() { tarn::crash(); }

namespace tarn {

// Reached from the entry stub (and from the cancellation signal handler,
// which moves an interrupted stub here).  Returns -ECANCELED in the masked
// state; otherwise the thread exits.
extern "C" long cancel_point_act() {
  thread_descriptor* self = current_thread();
  if (self->cancel_state == cancel_enabled || self->cancel_async) exit_cancelled_thread();
  self->cancel_state = cancel_disabled;
  return -ECANCELED;
}

long cancellable_syscall(long n, long a, long b, long c, long d, long e, long f) {
  thread_descriptor* self = current_thread();
  unsigned char s = self->cancel_state;
  if (s == cancel_disabled || (s == cancel_masked && n == SYS_close)) return raw_syscall(n, a, b, c, d, e, f);
  long r = cancel_syscall_entry(&self->cancel_requested, n, a, b, c, d, e, f);
  if (r == -EINTR && n != SYS_close && self->cancel_requested && self->cancel_state != cancel_disabled)
    return cancel_point_act();
  return r;
}

}  // namespace tarn
