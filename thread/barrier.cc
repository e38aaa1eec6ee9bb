// Barriers.  A private barrier keeps each cycle's arrivals on the stack of
// the cycle's first arriver and puts every waiter of the cycle to sleep on
// one generation word in the object; a process-shared barrier keeps
// everything in the object and admits one cycle at a time.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "thread/layout.h"

using namespace tarn;

namespace {

constexpr int shared_bit = static_cast<int>(0x80000000U);
constexpr int destroy_waiting = static_cast<int>(0x80000000U);
constexpr int release_spin_limit = 1000;
constexpr int futex_wait_op = 0;
constexpr int futex_private = 128;

// Waits for the cycle after `generation` to be released.  Where spinning
// pays, the others of a cycle usually arrive within microseconds: watch
// the word for a while first.
void await_release(barrier_object* b, int generation) {
  if (spinning_pays())
    for (int i = 0; i < release_spin_limit && atomic_load_relaxed(&b->count) == generation; i++) spin_pause();
  futex_wait_counted(&b->count, &b->count_waiters, generation, true);
}

void release_private_lock(barrier_object* b) {
  atomic_store(&b->lock, 0);
  atomic_barrier();
  if (atomic_load(&b->lock_waiters)) futex_wake(&b->lock, 1, true);
}

int private_wait(barrier_object* b) {
  if (b->limit == 0) return PTHREAD_BARRIER_SERIAL_THREAD;
  while (atomic_swap(&b->lock, 1)) futex_wait_counted(&b->lock, &b->lock_waiters, 1, true);

  // Everyone of a cycle sleeps on the generation word, so the last arrival
  // frees the whole cycle with one wake, and nobody touches the cycle record
  // once it is released.  `inside` counts the threads that may still touch
  // the barrier; destroy waits for it to drain.
  int generation = b->count;
  atomic_fetch_add(&b->inside, 1);
  bar_cycle_record* cycle = b->cycle;
  int result = 0;
  bar_cycle_record record = {};
  if (!cycle) {
    // First arriver: the cycle lives on this stack until it is released.
    b->cycle = &record;
    release_private_lock(b);
    await_release(b, generation);
    result = PTHREAD_BARRIER_SERIAL_THREAD;
  } else if (int arrived = cycle->arrived + 1; cycle->arrived = arrived, arrived == b->limit) {
    b->cycle = nullptr;
    atomic_store(&b->count, static_cast<int>(static_cast<unsigned>(generation) + 1));
    release_private_lock(b);
    if (atomic_load(&b->count_waiters)) futex_wake(&b->count, INT_MAX, true);
  } else {
    release_private_lock(b);
    await_release(b, generation);
  }
  if (atomic_fetch_add(&b->inside, -1) == destroy_waiting + 1) futex_wake(&b->inside, 1, true);
  return result;
}

int shared_wait(barrier_object* b) {
  int n = (b->limit & 0x7fffffff) + 1;
  if (n == 1) return PTHREAD_BARRIER_SERIAL_THREAD;
  for (;;) {
    int seen = atomic_cas(&b->lock, 0, n);
    if (seen == 0) break;
    futex_wait_counted(&b->lock, &b->lock_waiters, seen, false);
  }
  int result;
  int c = b->count;
  b->count = c + 1;
  if (c == n - 1) {
    // Last arrival: release the cycle and keep the entry closed.
    atomic_store(&b->count, 0);
    atomic_barrier();
    if (atomic_load(&b->count_waiters)) futex_wake(&b->count, INT_MAX, false);
    result = PTHREAD_BARRIER_SERIAL_THREAD;
  } else {
    atomic_store(&b->lock, 0);
    atomic_barrier();
    if (atomic_load(&b->lock_waiters)) futex_wake(&b->lock, 1, false);
    int v;
    while ((v = atomic_load(&b->count)) > 0) futex_wait_counted(&b->count, &b->count_waiters, v, false);
    result = 0;
  }
  vm_section_enter();
  // Departure countdown: nobody leaves before all are inside the guard.
  if (atomic_fetch_add(&b->count, -1) == -(n - 1)) {
    atomic_store(&b->count, 0);
    futex_wake(&b->count, INT_MAX, false);
  } else {
    int v;
    while ((v = atomic_load(&b->count)) != 0) futex_wait_counted(&b->count, &b->count_waiters, v, false);
  }
  for (;;) {
    int v = atomic_load(&b->lock);
    int next = v == static_cast<int>(0x80000001U) ? 0 : v - 1;
    if (atomic_cas(&b->lock, v, next) == v) {
      if (v == static_cast<int>(0x80000001U) || (v == 1 && atomic_load(&b->lock_waiters)))
        futex_wake(&b->lock, 1, false);
      break;
    }
  }
  vm_section_leave();
  return result;
}

}  // namespace

extern "C" int pthread_barrier_init(pthread_barrier_t* __restrict bar, const pthread_barrierattr_t* __restrict a,
                                    unsigned count) noexcept {
  if (static_cast<int>(count) <= 0) return EINVAL;
  *bar = pthread_barrier_t{};
  barrier_object* b = object_of(bar);
  b->limit = static_cast<int>(count - 1);
  if (a && *reinterpret_cast<const int*>(a)) b->limit |= shared_bit;
  return 0;
}

extern "C" int pthread_barrier_wait(pthread_barrier_t* bar) noexcept {
  barrier_object* b = object_of(bar);
  return b->limit < 0 ? shared_wait(b) : private_wait(b);
}

extern "C" int pthread_barrier_destroy(pthread_barrier_t* bar) noexcept {
  barrier_object* b = object_of(bar);
  if (b->limit >= 0) {
    // Threads just released may still be on their way out.
    if (atomic_load(&b->inside)) {
      atomic_fetch_or(&b->inside, destroy_waiting);
      int v;
      while ((v = atomic_load(&b->inside)) != destroy_waiting) futex_wait_counted(&b->inside, nullptr, v, true);
    }
    return 0;
  }
  if (atomic_load(&b->lock)) {
    atomic_fetch_or(&b->lock, shared_bit);
    int v;
    while ((v = atomic_load(&b->lock)) & 0x7fffffff) futex_wait_counted(&b->lock, nullptr, v, false);
  }
  vm_section_wait();
  return 0;
}

extern "C" int pthread_barrierattr_init(pthread_barrierattr_t* a) noexcept {
  *a = pthread_barrierattr_t{};
  return 0;
}

extern "C" int pthread_barrierattr_destroy(pthread_barrierattr_t*) noexcept { return 0; }

extern "C" int pthread_barrierattr_setpshared(pthread_barrierattr_t* a, int shared) noexcept {
  if (static_cast<unsigned>(shared) > 1) return EINVAL;
  *reinterpret_cast<int*>(a) = shared ? shared_bit : 0;
  return 0;
}

extern "C" int pthread_barrierattr_getpshared(const pthread_barrierattr_t* __restrict a,
                                              int* __restrict shared) noexcept {
  *shared = *reinterpret_cast<const int*>(a) != 0;
  return 0;
}
