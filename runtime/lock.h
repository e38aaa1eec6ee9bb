// The internal lock (one int word, free when zero) and futex waiting.
#pragma once

#include <bits/types.h>

struct timespec;

namespace tarn {

void internal_lock(volatile int* l);
void internal_unlock(volatile int* l);

// Waits while *addr == expected.  `waiters` (may be null) counts sleepers.
void futex_wait_counted(volatile int* addr, volatile int* waiters, int expected, bool private_futex);
void futex_wake(volatile int* addr, int count, bool private_futex);

// Timed waits on an absolute deadline of `clock` (null: no deadline).
// Return 0, EINTR, ETIMEDOUT, ECANCELED or EINVAL.
int futex_timed_wait_cancellable(volatile int* addr, int expected, __tarn_clockid_t clock,
                                 const struct timespec* deadline, bool private_futex);
int futex_timed_wait(volatile int* addr, int expected, __tarn_clockid_t clock,
                     const struct timespec* deadline, bool private_futex);

// Processors the process may run on (read once, from the affinity mask).
int available_cpus();
// Whether a long busy-wait can pay off: more than one processor, and no
// more threads than processors (a spinner then takes nobody's turn).
bool spinning_pays();

// Guard for lock memory that may be touched after it was released.
void vm_section_enter();
void vm_section_leave();
void vm_section_wait();

// RAII holder for an internal lock.
class lock_guard {
 public:
  explicit lock_guard(volatile int* l) : lock_(l) { internal_lock(l); }
  ~lock_guard() { internal_unlock(lock_); }
  lock_guard(const lock_guard&) = delete;
  lock_guard& operator=(const lock_guard&) = delete;

 private:
  volatile int* lock_;
};

}  // namespace tarn
