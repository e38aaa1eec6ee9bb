// The initial thread's descriptor installation and the thread-list lock.
#include "runtime/thread.h"

#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"

namespace tarn {

constinit volatile int thread_list_lock = 0;
constinit volatile int thread_list_waiters = 0;
// Counts takes beyond the first by the thread that holds the lock. Only the holder changes it, so
// it needs no atomic access.
constinit int thread_list_depth = 0;
constinit void* volatile stale_error_buffers = nullptr;

int install_thread_pointer(thread_descriptor* td) {
  constexpr int arch_set_fs = 0x1002;
  // The self pointer must be in place before the FS base moves, because current_thread() loads it
  // from %fs:0.
  td->self_ptr = td;
  long r = raw_syscall(SYS_arch_prctl, arch_set_fs, reinterpret_cast<long>(td));
  if (r < 0) return -1;
  runtime_state.threads_possible = 1;
  td->join_state = join_joinable;
  // The call returns the caller's thread id, and makes the kernel clear the lock word and wake a
  // waiter on it when this thread ends.
  td->kernel_tid = static_cast<int>(sys(SYS_set_tid_address, &thread_list_lock));
  td->current_locale = &runtime_state.default_locale;
  td->robust_head.robust_next = &td->robust_head;
  td->at_sysinfo = at_sysinfo_value;
  // A ring of one: the initial thread is its own neighbour on both sides.
  td->list_prev = td->list_next = td;
  return 0;
}

// The lock word is also every thread's clear-child-tid address, so all
// waits and wakes on it are shared (the kernel's wake is not private).
void thread_list_lock_take() {
  int tid = current_thread()->kernel_tid;
  // A nested take only raises the depth. For take, take, give, give the depth goes 0, 1, 0, and
  // just the second give stores 0 in the word.
  if (thread_list_lock == tid) {
    thread_list_depth++;
    return;
  }
  for (;;) {
    int seen = atomic_cas(&thread_list_lock, 0, tid);
    if (seen == 0) return;
    futex_wait_counted(&thread_list_lock, &thread_list_waiters, seen, false);
  }
}

void thread_list_lock_give() {
  if (thread_list_depth > 0) {
    thread_list_depth--;
    return;
  }
  atomic_store(&thread_list_lock, 0);
  // Keeps the read of the waiter count behind the store of 0; otherwise a thread about to sleep
  // could be missed.
  atomic_barrier();
  if (atomic_load(&thread_list_waiters)) futex_wake(&thread_list_lock, 1, false);
}

void thread_list_lock_await() {
  atomic_barrier();
  int seen = atomic_load(&thread_list_lock);
  if (!seen) return;
  futex_wait_counted(&thread_list_lock, &thread_list_waiters, seen, false);
  // The caller leaves without taking the lock, so it hands on the single wake it may have used up,
  // or another waiter could sleep on.
  if (atomic_load(&thread_list_waiters)) futex_wake(&thread_list_lock, 1, false);
}

}  // namespace tarn
