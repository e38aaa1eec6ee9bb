// The internal lock and the futex waits.
#include "runtime/lock.h"

#include <errno.h>
#include <limits.h>
#include <time.h>
#include "runtime/atomic.h"
#include "runtime/state.h"
#include "runtime/syscall.h"


namespace tarn {
namespace {

// Provides the library's internal lock and its waits on the Linux futex call. A lock word has its
// sign bit set while held, and its low bits count the holder plus registered waiters, so
// internal_unlock can tell from the old value whether a wake is needed. The other waits sleep on
// an int that someone else must change before waking them. The vm_section functions build on these
// with one count of sections entered and one of sleepers.
constexpr int futex_wait_op = 0;
constexpr int futex_wake_op = 1;
constexpr int futex_private_flag = 128;

long futex_call(volatile int* addr, int op, int val, const timespec* ts, bool private_futex) {
  long r = sys(SYS_futex, addr, op | (private_futex ? futex_private_flag : 0), val, ts);
  // A kernel without private futexes answers -ENOSYS, so the call is repeated without the flag.
  if (r == -ENOSYS && private_futex) r = sys(SYS_futex, addr, op, val, ts);
  return r;
}

}  // namespace

// The number of processors in the affinity mask, 0 until first asked.
constinit int cpus_known = 0;

int available_cpus() {
  int cpus = atomic_load_relaxed(&cpus_known);
  if (cpus == 0) {
    unsigned long mask[16] = {};
    long n = sys(SYS_sched_getaffinity, 0, sizeof mask, mask);
    // n is the number of mask bytes the kernel wrote; on an error it is negative, no word is read
    // and the count becomes 1.
    for (long i = 0; n > 0 && i < n / 8; i++) cpus += __builtin_popcountl(mask[i]);
    if (cpus <= 0) cpus = 1;
    __atomic_store_n(&cpus_known, cpus, __ATOMIC_RELAXED);
  }
  return cpus;
}

bool spinning_pays() {
  int cpus = available_cpus();
  return cpus > 1 && runtime_state.extra_threads < cpus;
}

// Also reset by fork in the child.
constinit volatile int vm_section_count = 0;
constinit volatile int vm_section_waiters = 0;

void internal_lock(volatile int* l) {
  signed char m = runtime_state.lock_mode;
  if (m == 0) return;
  int current = atomic_cas(l, 0, INT_MIN + 1);
  // A negative mode takes this one lock and then turns locking off. internal_unlock looks at the
  // word, not the mode, so the lock is still released.
  if (m < 0) runtime_state.lock_mode = 0;
  if (current == 0) return;
  for (int i = 0; i < 10; i++) {
    // Guesses the word as it will be after the holder leaves: INT_MIN + 2 (held, one waiter)
    // becomes 1.
    if (current < 0) current -= INT_MIN + 1;
    int found = atomic_cas(l, current, INT_MIN + current + 1);
    if (found == current) return;
    current = found;
  }
  // Spinning failed, so this thread adds itself to the count before sleeping; from here on the
  // exchange only has to set the sign bit.
  current = atomic_fetch_add(l, 1) + 1;
  for (;;) {
    if (current < 0) {
      futex_call(l, futex_wait_op, current, nullptr, true);
      current -= INT_MIN + 1;
    }
    int found = atomic_cas(l, current, current + INT_MIN);
    if (found == current) return;
    current = found;
  }
}

void internal_unlock(volatile int* l) {
  if (*l >= 0) return;
  int old = atomic_fetch_add(l, INT_MAX);  // clears the sign bit, drops the holder
  // An old value of INT_MIN + 1 means the holder was alone. With one waiter it was INT_MIN + 2,
  // the word is now 1, and one sleeper is woken.
  if (old != INT_MIN + 1) futex_wake(l, 1, true);
}

void futex_wake(volatile int* addr, int count, bool private_futex) {
  futex_call(addr, futex_wake_op, count, nullptr, private_futex);
}

void futex_wait_counted(volatile int* addr, volatile int* waiters, int expected, bool private_futex) {
  if (spinning_pays()) {
    for (int spins = 0; spins < 100 && (!waiters || atomic_load(waiters) == 0); spins++) {
      if (*addr != expected) return;
      spin_pause();
    }
  }
  // Counted before sleeping, so a waker that changes the word first and then reads the count
  // cannot miss a sleeper.
  if (waiters) atomic_fetch_add(waiters, 1);
  while (*addr == expected) futex_call(addr, futex_wait_op, expected, nullptr, private_futex);
  if (waiters) atomic_fetch_add(waiters, -1);
}

int futex_timed_wait_cancellable(volatile int* addr, int expected, __tarn_clockid_t clock,
                                 const timespec* deadline, bool private_futex) {
  timespec relative;
  timespec* timeout = nullptr;
  if (deadline) {
    // The unsigned cast rejects negative nanoseconds along with those of a full second or more.
    if (static_cast<unsigned long>(deadline->tv_nsec) >= 1000000000UL) return EINVAL;
    timespec now;
    if (clock_gettime(clock, &now)) return EINVAL;
    // A deadline before now is in the past, whatever its magnitude: compare
    // before subtracting so that values near the type's minimum cannot wrap.
    if (deadline->tv_sec < now.tv_sec || (deadline->tv_sec == now.tv_sec && deadline->tv_nsec < now.tv_nsec))
      return ETIMEDOUT;
    relative.tv_sec = deadline->tv_sec - now.tv_sec;
    relative.tv_nsec = deadline->tv_nsec - now.tv_nsec;
    // Borrows a second: from 3 s 900000000 ns to 5 s 100 ns gives 2 s and -899999900 ns, which
    // becomes 1 s 100000100 ns.
    if (relative.tv_nsec < 0) {
      relative.tv_sec--;
      relative.tv_nsec += 1000000000L;
    }
    timeout = &relative;
  }
  int op = futex_wait_op | (private_futex ? futex_private_flag : 0);
  long r = sys_cancellable(SYS_futex, addr, op, expected, timeout);
  if (r == -ENOSYS && private_futex) r = sys_cancellable(SYS_futex, addr, futex_wait_op, expected, timeout);
  if (r == -EINTR) return eintr_reportable ? EINTR : 0;
  if (r == -ETIMEDOUT) return ETIMEDOUT;
  if (r == -ECANCELED) return ECANCELED;
  // Other results, such as -EAGAIN for a word that had already changed, count as a wake-up, so
  // callers must check the word again.
  return 0;
}

int futex_timed_wait(volatile int* addr, int expected, __tarn_clockid_t clock, const timespec* deadline,
                     bool private_futex) {
  // Cancellation off for the wait (the thread code provides the public call;
  // until threads exist nobody can cancel, so the descriptor field is enough).
  thread_descriptor* self = current_thread();
  unsigned char saved = self->cancel_state;
  self->cancel_state = cancel_disabled;
  int r = futex_timed_wait_cancellable(addr, expected, clock, deadline, private_futex);
  // Restores the saved state instead of enabling, so a caller that had cancellation disabled keeps
  // it so.
  self->cancel_state = saved;
  return r;
}

void vm_section_enter() { atomic_fetch_add(&vm_section_count, 1); }

void vm_section_leave() {
  // The add returns the old value, so 1 means this was the last section to leave.
  if (atomic_fetch_add(&vm_section_count, -1) == 1 && atomic_load(&vm_section_waiters))
    futex_wake(&vm_section_count, INT_MAX, true);
}

void vm_section_wait() {
  int c;
  while ((c = atomic_load(&vm_section_count)) != 0)
    futex_wait_counted(&vm_section_count, &vm_section_waiters, c, true);
}

}  // namespace tarn
