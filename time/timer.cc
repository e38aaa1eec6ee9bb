// Per-process timers.  Signal and no-notification timers are the kernel's
// own; a thread-notification timer is served by one detached notifier thread
// that waits for the reserved timer signal and calls the user's function.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <time.h>
#include "process/signal.h"
#include "runtime/atomic.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/lifecycle.h"

namespace tarn {

// Implements the timer calls on top of the kernel's timers, with two kinds of id in one timer_t: a
// plain kernel number, or a tagged pointer to the notifier's thread descriptor. For a thread
// timer, creation starts the notifier, makes a kernel timer that signals that thread, stores the
// kernel number in timer_handle and then releases a barrier. The notifier loops, waiting for the
// signal and running the user's function. Deletion only marks timer_handle and wakes the notifier,
// which removes the kernel timer itself.
void tls_reset();

namespace {

constexpr int timer_signal = 32;
constexpr unsigned long timer_signal_bit = 1UL << (timer_signal - 1);
constexpr unsigned long cancel_signal_bit = 1UL << (33 - 1);
// Sign bit of timer_handle, set to ask the notifier to quit. The lower 31 bits still hold the
// kernel id, so 5 becomes 0x80000005 and masks back to 5.
constexpr int handle_deleted = static_cast<int>(0x80000000U);

constinit volatile int timer_signal_reset = 0;

// What the notifier thread needs from its creator; read before the barrier.
struct notify_start {
  pthread_barrier_t* barrier;
  void (*function)(union sigval);
  union sigval value;
};

// The notifier's loop state: where a finished notification jumps back to.
struct notify_loop {
  void (*function)(union sigval);
  union sigval value;
  void* resume[5];
};

thread_descriptor* notifier_of(timer_t id) {
  // Shifting left drops the tag in bit 63 and restores the address: 0x80003f8000000800 becomes
  // 0x7f0000001000. This relies on descriptors having even addresses.
  return reinterpret_cast<thread_descriptor*>(reinterpret_cast<uintptr_t>(id) << 1);
}
bool is_thread_timer(timer_t id) { return reinterpret_cast<intptr_t>(id) < 0; }
int kernel_id(timer_t id) {
  if (is_thread_timer(id)) return atomic_load(&notifier_of(id)->timer_handle) & 0x7fffffff;
  return static_cast<int>(reinterpret_cast<intptr_t>(id));
}

// Runs after every notification, however it ended (return, pthread_exit or
// cancellation): the thread is made fresh again and re-enters its loop.
void notification_done(void* p) {
  auto* loop = static_cast<notify_loop*>(p);
  thread_descriptor* self = current_thread();
  self->cancel_requested = 0;
  self->cancel_state = cancel_enabled;
  self->cancel_async = 0;
  self->exit_value = nullptr;
  // Destructors run before tls_reset so that they still see the thread-local values the
  // notification left.
  run_tsd_destructors(self);
  tls_reset();
  // Every signal except 33 is blocked again, whatever the user's function did to the mask; the
  // timer signal has to stay blocked for rt_sigtimedwait to collect it.
  unsigned long mask = ~cancel_signal_bit;
  sys(SYS_rt_sigprocmask, SIG_SETMASK, &mask, nullptr, kernel_sigset_size);
  __builtin_longjmp(loop->resume, 1);
}

void* timer_notify_thread(void* p) {
  auto* start = static_cast<notify_start*>(p);
  notify_loop loop = {start->function, start->value, {}};
  pthread_barrier_wait(start->barrier);
  // The creator sets cancel_requested before the barrier when the kernel refused the timer.
  if (atomic_load(&current_thread()->cancel_requested)) return nullptr;

  __builtin_setjmp(loop.resume);
  for (;;) {
    thread_descriptor* self = current_thread();
    unsigned long set = timer_signal_bit;
    siginfo_t info;
    long r = sys(SYS_rt_sigtimedwait, &set, &info, nullptr, kernel_sigset_size);
    // The handle is checked before the signal, because timer_delete wakes this wait with tkill,
    // whose si_code is not SI_TIMER.
    int handle = atomic_load(&self->timer_handle);
    if (handle < 0) {
      sys(SYS_timer_delete, handle & 0x7fffffff);
      return nullptr;
    }
    if (r != timer_signal || info.si_code != SI_TIMER) continue;
    __ptcb record;
    _pthread_cleanup_push(&record, notification_done, &loop);
    loop.function(loop.value);
    // Popping runs notification_done, which jumps to the setjmp above, so control does not come
    // back here.
    _pthread_cleanup_pop(&record, 1);
  }
}

// The kernel's event record: value, signal, notify kind, thread id.
struct kernel_event {
  union sigval value;
  int signo;
  int notify;
  int tid;
  int pad[11];
};
static_assert(sizeof(kernel_event) == 64);

int create_thread_timer(clockid_t clock, const struct sigevent* sev, timer_t* id) {
  if (!atomic_load(&timer_signal_reset)) {
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    set_action_internal(timer_signal, &sa, nullptr);
    atomic_store(&timer_signal_reset, 1);
  }
  pthread_attr_t attr;
  if (sev->sigev_notify_attributes) attr = *sev->sigev_notify_attributes;
  else pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_barrier_t barrier;
  pthread_barrier_init(&barrier, nullptr, 2);
  notify_start start = {&barrier, sev->sigev_notify_function, sev->sigev_value};

  unsigned long old_mask;
  // The new thread inherits the creator's mask, so blocking around pthread_create has the timer
  // signal blocked before the notifier first waits.
  block_signals(all_signal_mask, &old_mask);
  unsigned long timer_mask = timer_signal_bit;
  sys(SYS_rt_sigprocmask, SIG_BLOCK, &timer_mask, nullptr, kernel_sigset_size);
  pthread_t thread;
  int error = pthread_create(&thread, &attr, timer_notify_thread, &start);
  restore_signals(&old_mask);
  if (error) {
    set_errno(error);
    return -1;
  }

  auto* td = reinterpret_cast<thread_descriptor*>(thread);
  kernel_event ev = {};
  ev.notify = SIGEV_THREAD_ID;
  ev.signo = timer_signal;
  ev.tid = td->kernel_tid;
  int kid = 0;
  long r = sys(SYS_timer_create, clock, &ev, &kid);
  if (is_error_result(r)) {
    atomic_store(&td->cancel_requested, 1);
    atomic_store(&td->timer_handle, -1);
  } else {
    atomic_store(&td->timer_handle, kid);
  }
  // Reached only once timer_handle is set, so the notifier never reads it too early. `start` lives
  // on this stack, so the wait also keeps it alive until the notifier has copied it.
  pthread_barrier_wait(&barrier);
  if (is_error_result(r)) return static_cast<int>(syscall_result(r));
  *id = reinterpret_cast<timer_t>(reinterpret_cast<uintptr_t>(td) >> 1 | uintptr_t{1} << 63);
  return 0;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" int timer_create(clockid_t clock, struct sigevent* __restrict sev, timer_t* __restrict id) noexcept {
  kernel_event ev = {};
  // A null sev passes a null event, for which Linux defaults to SIGALRM.
  kernel_event* evp = nullptr;
  if (sev) {
    switch (sev->sigev_notify) {
      case SIGEV_THREAD: return create_thread_timer(clock, sev, id);
      case SIGEV_THREAD_ID: ev.tid = sev->sigev_notify_thread_id; [[fallthrough]];
      case SIGEV_SIGNAL:
      case SIGEV_NONE:
        ev.value = sev->sigev_value;
        ev.signo = sev->sigev_signo;
        ev.notify = sev->sigev_notify;
        evp = &ev;
        break;
      default: set_errno(EINVAL); return -1;
    }
  }
  int kid = 0;
  long r = sys(SYS_timer_create, clock, evp, &kid);
  if (is_error_result(r)) return static_cast<int>(syscall_result(r));
  *id = reinterpret_cast<timer_t>(static_cast<intptr_t>(kid));
  return 0;
}

extern "C" int timer_delete(timer_t id) noexcept {
  if (!is_thread_timer(id)) return static_cast<int>(syscall_result(sys(SYS_timer_delete, kernel_id(id))));
  thread_descriptor* td = notifier_of(id);
  // Marked before the wake-up: the notifier checks timer_handle after each wait, so a signal sent
  // first could find no mark.
  atomic_fetch_or(&td->timer_handle, handle_deleted);
  atomic_barrier();
  sys(SYS_tkill, td->kernel_tid, timer_signal);
  return 0;
}

extern "C" int timer_settime(timer_t id, int flags, const struct itimerspec* __restrict value,
                             struct itimerspec* __restrict old) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_timer_settime, kernel_id(id), flags, value, old)));
}

extern "C" int timer_gettime(timer_t id, struct itimerspec* value) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_timer_gettime, kernel_id(id), value)));
}

extern "C" int timer_getoverrun(timer_t id) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_timer_getoverrun, kernel_id(id))));
}
