// Read-write locks.  Readers have priority: a reader only sleeps while a
// writer holds the lock, so waiting writers may be overtaken.
#include <errno.h>
#include <pthread.h>
#include <time.h>
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "thread/layout.h"

using namespace tarn;

namespace {

constexpr int sleepers_bit = static_cast<int>(0x80000000U);
// Refusing a reader at this count keeps the low 31 bits from reaching 0x7fffffff or carrying into
// the sleepers bit.
constexpr int reader_limit = 0x7ffffffe;

inline bool private_lock(rwlock_object* rw) { return rw->shared_flag != 128; }

int try_read(rwlock_object* rw) {
  int v = atomic_load(&rw->lock_word);
  for (;;) {
    int readers = v & 0x7fffffff;
    if (readers == rw_write_locked) return EBUSY;
    if (readers == reader_limit) return EAGAIN;
    // Adding 1 to the whole word leaves bit 31 as it was, so readers can join while writers sleep:
    // 0x80000002 becomes 0x80000003.
    int seen = atomic_cas(&rw->lock_word, v, v + 1);
    if (seen == v) return 0;
    v = seen;
  }
}

// Expects a word of exactly 0. That works because unlock stores a plain 0 when the last holder
// leaves, which clears the sleepers bit too.
int try_write(rwlock_object* rw) { return atomic_cas(&rw->lock_word, 0, rw_write_locked) == 0 ? 0 : EBUSY; }

// Sleeps for as long as the lock stays in the state seen, announcing the
// sleeper through bit 31 and the waiter count.
int sleep_on(rwlock_object* rw, int v, const timespec* at) {
  // Counted before the word is checked: an unlock that swaps in 0 either sees this waiter or has
  // already changed the word, and then the wait does not match and returns.
  atomic_fetch_add(&rw->waiters, 1);
  atomic_cas(&rw->lock_word, v, v | sleepers_bit);
  int r = futex_timed_wait(&rw->lock_word, v | sleepers_bit, CLOCK_REALTIME, at, private_lock(rw));
  atomic_fetch_add(&rw->waiters, -1);
  return r;
}

void spin(rwlock_object* rw) {
  // With one CPU the holder cannot run while this thread spins. The loop below also ends early
  // when the lock is free or others already wait.
  if (available_cpus() < 2) return;
  for (int i = 0; i < 100 && atomic_load(&rw->lock_word) && !atomic_load(&rw->waiters); i++) spin_pause();
}

}  // namespace

extern "C" int pthread_rwlock_init(pthread_rwlock_t* __restrict l, const pthread_rwlockattr_t* __restrict a) noexcept {
  *l = pthread_rwlock_t{};
  // Turns the attribute's 1 into 128, the value private_lock compares with; 0, or no attribute,
  // leaves the lock private.
  if (a) object_of(l)->shared_flag = *reinterpret_cast<const int*>(a) << 7;
  return 0;
}

extern "C" int pthread_rwlock_destroy(pthread_rwlock_t*) noexcept { return 0; }

extern "C" int pthread_rwlock_tryrdlock(pthread_rwlock_t* l) noexcept { return try_read(object_of(l)); }

extern "C" int pthread_rwlock_trywrlock(pthread_rwlock_t* l) noexcept { return try_write(object_of(l)); }

namespace {

__attribute__((noinline)) int read_lock_slow(rwlock_object* rw, const timespec* at) {
  int r;
  spin(rw);
  for (;;) {
    r = try_read(rw);
    if (r != EBUSY) return r;
    int v = atomic_load(&rw->lock_word);
    // The writer may have left since try_read. Unless the word still shows a writer, the lock is
    // tried again instead of slept on.
    if (!v || (v & 0x7fffffff) != rw_write_locked) continue;
    r = sleep_on(rw, v, at);
    // EINTR is retried; any other error, such as a timeout, goes to the caller.
    if (r && r != EINTR) return r;
  }
}

__attribute__((noinline)) int write_lock_slow(rwlock_object* rw, const timespec* at) {
  spin(rw);
  for (;;) {
    if (try_write(rw) == 0) return 0;
    int v = atomic_load(&rw->lock_word);
    if (!v) continue;
    // Unlike a reader, a writer sleeps on any non-zero word, whoever holds the lock.
    int r = sleep_on(rw, v, at);
    if (r && r != EINTR) return r;
  }
}

}  // namespace

extern "C" int pthread_rwlock_timedrdlock(pthread_rwlock_t* __restrict l, const struct timespec* __restrict at) noexcept {
  rwlock_object* rw = object_of(l);
  int r = try_read(rw);
  return r != EBUSY ? r : read_lock_slow(rw, at);
}

extern "C" __attribute__((aligned(64))) int pthread_rwlock_rdlock(pthread_rwlock_t* l) noexcept {
  rwlock_object* rw = object_of(l);
  // A free lock is the common case: try it before reading the word.
  if (atomic_cas(&rw->lock_word, 0, 1) == 0) return 0;
  int r = try_read(rw);
  return r != EBUSY ? r : read_lock_slow(rw, nullptr);
}

extern "C" int pthread_rwlock_timedwrlock(pthread_rwlock_t* __restrict l, const struct timespec* __restrict at) noexcept {
  rwlock_object* rw = object_of(l);
  return try_write(rw) == 0 ? 0 : write_lock_slow(rw, at);
}

extern "C" __attribute__((aligned(64))) int pthread_rwlock_wrlock(pthread_rwlock_t* l) noexcept {
  rwlock_object* rw = object_of(l);
  return try_write(rw) == 0 ? 0 : write_lock_slow(rw, nullptr);
}

extern "C" __attribute__((aligned(64))) int pthread_rwlock_unlock(pthread_rwlock_t* l) noexcept {
  rwlock_object* rw = object_of(l);
  int v, w, next;
  // The only reader or the writer, nobody asleep: one compare-and-swap;
  // the waiter count is read after it.  Sleepers that are still on their
  // way see the word change and do not sleep.
  v = atomic_load(&rw->lock_word);
  if (v == 1 || v == rw_write_locked) {
    int seen = atomic_cas(&rw->lock_word, v, 0);
    if (seen == v) {
      // Here v doubles as the number to wake. After the last reader it is 1, which is enough
      // because only writers go to sleep while readers hold the lock; after a writer it is
      // rw_write_locked, so that sleeping readers can wake together.
      if (atomic_load(&rw->waiters)) futex_wake(&rw->lock_word, v, private_lock(rw));
      return 0;
    }
    v = seen;
  }
  for (;;) {
    w = atomic_load(&rw->waiters);
    int readers = v & 0x7fffffff;
    // One of several readers just counts down: 0x80000003 becomes 0x80000002 and the bit stays.
    // The last one turns 0x80000001 into 0.
    next = (readers == rw_write_locked || readers == 1) ? 0 : v - 1;
    int seen = atomic_cas(&rw->lock_word, v, next);
    if (seen == v) break;
    v = seen;
  }
  // Nobody is woken while readers remain. The sleepers bit covers a waiter that w, read before the
  // swap, may have missed.
  if (!next && (w || v < 0)) futex_wake(&rw->lock_word, v & 0x7fffffff, private_lock(rw));
  return 0;
}

extern "C" int pthread_rwlockattr_init(pthread_rwlockattr_t* a) noexcept {
  *a = pthread_rwlockattr_t{};
  return 0;
}

extern "C" int pthread_rwlockattr_destroy(pthread_rwlockattr_t*) noexcept { return 0; }

extern "C" int pthread_rwlockattr_setpshared(pthread_rwlockattr_t* a, int shared) noexcept {
  // The stored 0 or 1 is what pthread_rwlock_init shifts into the lock's flag, so no other value
  // may get in.
  if (static_cast<unsigned>(shared) > 1) return EINVAL;
  *reinterpret_cast<int*>(a) = shared;
  return 0;
}

extern "C" int pthread_rwlockattr_getpshared(const pthread_rwlockattr_t* __restrict a, int* __restrict shared) noexcept {
  *shared = *reinterpret_cast<const int*>(a);
  return 0;
}
