// Barriers.  A private barrier keeps each cycle's state on the stack of the
// cycle's first arriver, which waits until every other thread has left it;
// a process-shared barrier keeps everything in the object and admits one
// cycle at a time.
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
constexpr int futex_wait_op = 0;
constexpr int futex_private = 128;

void release_private_lock(barrier_object* b) {
  atomic_store(&b->lock, 0);
  atomic_barrier();
  if (atomic_load(&b->lock_waiters)) futex_wake(&b->lock, 1, true);
}

int private_wait(barrier_object* b) {
  if (b->limit == 0) return PTHREAD_BARRIER_SERIAL_THREAD;
  while (atomic_swap(&b->lock, 1)) futex_wait_counted(&b->lock, &b->lock_waiters, 1, true);

  bar_cycle_record* cycle = b->cycle;
  if (!cycle) {
    // First arriver: the cycle lives on this stack until everyone has left.
    bar_cycle_record record = {};
    b->cycle = &record;
    release_private_lock(b);
    for (int i = 0; i < 200 && !atomic_load(&record.finished); i++) spin_pause();
    atomic_fetch_add(&record.finished, 1);
    while (atomic_load(&record.finished) == 1) {
      long r = sys(SYS_futex, &record.finished, futex_wait_op | futex_private, 1, nullptr);
      if (r == -ENOSYS) sys(SYS_futex, &record.finished, futex_wait_op, 1, nullptr);
    }
    return PTHREAD_BARRIER_SERIAL_THREAD;
  }
  int arrived = cycle->arrived + 1;
  cycle->arrived = arrived;
  if (arrived == b->limit) {
    b->cycle = nullptr;
    release_private_lock(b);
    atomic_store(&cycle->released, 1);
    atomic_barrier();
    if (atomic_load(&cycle->release_waiters)) futex_wake(&cycle->released, INT_MAX, true);
  } else {
    release_private_lock(b);
    futex_wait_counted(&cycle->released, &cycle->release_waiters, 0, true);
  }
  if (atomic_fetch_add(&cycle->arrived, -1) == 1) {
    if (atomic_fetch_add(&cycle->finished, 1)) futex_wake(&cycle->finished, 1, true);
  }
  return 0;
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
  if (b->limit >= 0) return 0;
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
