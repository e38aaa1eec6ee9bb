// Cancellation: pthread_cancel, the handler of signal 33, the state and
// type switches, and the cleanup-record stack.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <sys/ucontext.h>
#include "process/signal.h"
#include "runtime/atomic.h"
#include "runtime/cancel.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/lifecycle.h"

namespace tarn {
namespace {

// A request is a flag in the target's descriptor plus a signal that makes the target look at it.
// The handler ignores it, acts at once, diverts an interrupted cancellation point, or re-sends the
// signal to itself, depending on the thread's state and where it was interrupted. A request
// ignored while cancellation is disabled stays in the flag, where pthread_testcancel finds it
// later.
constexpr int cancel_signal = 33;
constexpr int rip_index = 16;
// The kernel fills in this context, so the header's fields must lie at the kernel's offsets.
static_assert(offsetof(ucontext_t, uc_mcontext) == 40);
static_assert(offsetof(ucontext_t, uc_sigmask) == 296);

constinit volatile int cancel_handler_installed = 0;

void cancel_handler(int, siginfo_t*, void* context) {
  thread_descriptor* self = current_thread();
  if (!self->cancel_requested || self->cancel_state == cancel_disabled) return;
  auto* uc = static_cast<ucontext_t*>(context);
  // Signal 33 stays blocked once the handler returns.
  uc->uc_sigmask.__bits[0] |= 1UL << (cancel_signal - 1);
  if (self->cancel_async) {
    // The edited mask would otherwise take effect only when the handler returns, but here the
    // thread acts from inside it.
    sys(SYS_rt_sigprocmask, SIG_SETMASK, &uc->uc_sigmask, nullptr, kernel_sigset_size);
    cancel_point_act();
  }
  auto ip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[rip_index]);
  // The range is half-open: an instruction pointer equal to cancel_point_end is outside and takes
  // the re-send path.
  if (ip >= reinterpret_cast<uintptr_t>(cancel_point_begin) && ip < reinterpret_cast<uintptr_t>(cancel_point_end)) {
    // Not yet in the kernel, or about to restart there: act instead.
    uc->uc_mcontext.gregs[rip_index] = reinterpret_cast<greg_t>(&cancel_point_act);
    return;
  }
  // Leave it pending (and blocked) for the next cancellation point.
  sys(SYS_tkill, self->kernel_tid, cancel_signal);
}

}  // namespace

void install_cancel_handler() {
  if (atomic_load(&cancel_handler_installed)) return;
  struct sigaction sa = {};
  sa.sa_sigaction = cancel_handler;
  sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sa.sa_mask.__bits[0] = all_signal_mask;
  set_action_internal(cancel_signal, &sa, nullptr);
  // Set after the action is installed, so whoever reads 1 can rely on the handler. Two first
  // callers racing here merely install the same action twice.
  atomic_store(&cancel_handler_installed, 1);
}

}  // namespace tarn

using namespace tarn;

extern "C" int pthread_cancel(pthread_t t) {
  install_cancel_handler();
  auto* td = reinterpret_cast<thread_descriptor*>(t);
  // The flag must be visible before the signal arrives, because the handler returns at once if it
  // reads zero.
  td->cancel_requested = 1;
  atomic_barrier();
  thread_descriptor* self = current_thread();
  if (td == self) {
    if (self->cancel_state == cancel_enabled && self->cancel_async) pthread_exit(PTHREAD_CANCELED);
    return 0;
  }
  return pthread_kill(t, cancel_signal);
}

extern "C" void pthread_testcancel() {
  thread_descriptor* self = current_thread();
  if (self->cancel_requested && self->cancel_state == cancel_enabled) pthread_exit(PTHREAD_CANCELED);
}

// Enabling does not itself act on a pending request; that waits for the next cancellation point.
extern "C" int pthread_setcancelstate(int state, int* old) {
  if (static_cast<unsigned>(state) > cancel_masked) return EINVAL;
  thread_descriptor* self = current_thread();
  if (old) *old = self->cancel_state;
  self->cancel_state = static_cast<unsigned char>(state);
  return 0;
}

extern "C" int pthread_setcanceltype(int type, int* old) {
  if (static_cast<unsigned>(type) > 1) return EINVAL;
  thread_descriptor* self = current_thread();
  if (old) *old = self->cancel_async;
  self->cancel_async = static_cast<unsigned char>(type);
  if (type) pthread_testcancel();
  return 0;
}

extern "C" void _pthread_cleanup_push(struct __ptcb* record, void (*routine)(void*), void* argument) noexcept {
  thread_descriptor* self = current_thread();
  record->__f = routine;
  record->__x = argument;
  record->__next = static_cast<__ptcb*>(self->cleanup_top);
  self->cleanup_top = record;
}

// The record is unlinked before its routine runs, so a routine that ends the thread does not meet
// its own record again.
extern "C" void _pthread_cleanup_pop(struct __ptcb* record, int run) {
  current_thread()->cleanup_top = record->__next;
  if (run) record->__f(record->__x);
}
