// Mutexes of every kind: plain normal (a bare compare-and-swap word), and
// the owner-tracking kinds (recursive, error-checking, robust, priority-
// inheriting, process-shared) whose lock word follows the kernel's futex
// layout: owner tid, owner-died bit 30, waiters bit 31.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <time.h>
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/layout.h"
#include "thread/mutex.h"




namespace tarn {
namespace {

constexpr int futex_lock_pi = 6, futex_unlock_pi = 7;
constexpr int spin_limit = 100;
constexpr int spin_stride = 20;
constexpr int futex_private = 128;

inline bool is_plain(int kind) { return (kind & 15) == 0; }

long pi_futex(volatile int* word, int op, const timespec* at, bool private_futex) {
  long r = sys(SYS_futex, word, op | (private_futex ? futex_private : 0), 0, at);
  if (r == -ENOSYS && private_futex) r = sys(SYS_futex, word, op, 0, at);
  return r;
}

// A lock that can never be granted: sleep until the deadline passes.
int wait_out(const timespec* at) {
  volatile int never = 0;
  for (;;) {
    int r = futex_timed_wait(&never, 0, CLOCK_REALTIME, at, true);
    if (r == ETIMEDOUT || r == EINVAL) return r;
  }
}

void register_robust_list(thread_descriptor* self) {
  if (self->robust_head.robust_offset) return;
  self->robust_head.robust_offset = robust_lock_offset;
  sys(SYS_set_robust_list, &self->robust_head, sizeof(robust_list_head));
}

int pi_lock(mutex_object* m, const timespec* at) {
  int kind = m->kind_bits;
  bool shared = kind & mutex_shared_bit;
  thread_descriptor* self = current_thread();
  if (shared) self->robust_head.robust_pending = const_cast<void**>(&m->next);
  long r;
  do r = pi_futex(&m->lock_word, futex_lock_pi, at, !shared);
  while (r == -EINTR);
  if (r == 0) {
    if (!(kind & mutex_robust_bit) && ((atomic_load(&m->lock_word) & owner_died_bit) || m->waiters)) {
      // The previous owner died, or the mutex is not recoverable: a
      // non-robust mutex in that state is never granted.
      m->waiters = -1;
      atomic_barrier();
      pi_futex(&m->lock_word, futex_unlock_pi, nullptr, !shared);
      self->robust_head.robust_pending = nullptr;
      return wait_out(at);
    }
    m->count = -1;
    return mutex_trylock(m);
  }
  self->robust_head.robust_pending = nullptr;
  if (r == -ETIMEDOUT) return ETIMEDOUT;
  if (r == -EDEADLK && (kind & mutex_kind_mask) == mutex_errorcheck) return EDEADLK;
  if (r == -EINVAL && at && static_cast<unsigned long>(at->tv_nsec) >= 1000000000UL) return EINVAL;
  return wait_out(at);
}

}  // namespace

// The whole acquisition attempt, inlined into the lock and trylock entries.
__attribute__((always_inline)) inline int trylock_inline(mutex_object* m) {
  int kind = m->kind_bits;
  if (is_plain(kind)) return atomic_cas(&m->lock_word, 0, plain_held) == 0 ? 0 : EBUSY;
  thread_descriptor* self = current_thread();
  int tid = self->kernel_tid;
  int v = atomic_load(&m->lock_word);
  int own = v & owner_tid_mask;
  bool pi = kind & mutex_pi_bit, robust = kind & mutex_robust_bit, shared = kind & mutex_shared_bit;
  bool granted = false;
  if (own == tid) {
    if (pi && m->count < 0) {
      // The kernel has just made us the owner (PI lock path).
      m->count = 0;
      granted = true;
    } else if ((kind & mutex_kind_mask) == mutex_recursive) {
      if (m->count == INT_MAX) return EAGAIN;
      m->count++;
      return 0;
    }
  }
  if (!granted) {
    if (static_cast<unsigned>(own) == owner_tid_mask) return ENOTRECOVERABLE;
    if (own) return EBUSY;
    if (v && !robust) return EBUSY;  // a dead owner's non-robust mutex stays locked
    // Taken while others are counted as waiting: the word keeps the
    // sleepers bit, so that our unlock wakes one of them.
    int mine = atomic_load(&m->waiters) > 0 ? tid | waiters_bit : tid;
    if (shared) {
      register_robust_list(self);
      self->robust_head.robust_pending = const_cast<void**>(&m->next);
    }
    if (atomic_cas(&m->lock_word, v, (v & owner_died_bit) | mine) != v) {
      self->robust_head.robust_pending = nullptr;
      if (robust && pi && m->waiters) return ENOTRECOVERABLE;
      return EBUSY;
    }
  }
  if (pi && m->waiters) {
    pi_futex(&m->lock_word, futex_unlock_pi, nullptr, !shared);
    self->robust_head.robust_pending = nullptr;
    return robust ? ENOTRECOVERABLE : EBUSY;
  }
  // Link at the head of the owner's robust list.
  void* head = &self->robust_head;
  void* first = self->robust_head.robust_next;
  m->next = first;
  compiler_barrier();  // separate stores, as in quick_owner_lock
  m->prev = head;
  if (first != head) mutex_of_entry(first)->prev = const_cast<void**>(&m->next);
  self->robust_head.robust_next = const_cast<void**>(&m->next);
  if (shared) self->robust_head.robust_pending = nullptr;
  if (v & owner_died_bit) {
    m->count = 0;
    return EOWNERDEAD;
  }
  return 0;
}

int mutex_trylock(mutex_object* m) { return trylock_inline(m); }

// The plain mutex's slow path: whoever takes the word from here on marks
// it as having sleepers, so an unlock never misses one.
int plain_lock_slow(mutex_object* m, const timespec* at) {
  bool private_futex = !(m->kind_bits & mutex_shared_bit);
  if (available_cpus() > 1) {
    // Looks at the word only every 20 pauses: a spinner that reads it all
    // the time takes its cache line from the holder on every read.
    for (int i = 0; i < spin_limit && atomic_load(&m->lock_word) == plain_held; i += spin_stride)
      for (int j = 0; j < spin_stride; j++) spin_pause();
  }
  for (;;) {
    if (atomic_swap(&m->lock_word, plain_held | waiters_bit) == 0) return 0;
    int r = futex_timed_wait(&m->lock_word, plain_held | waiters_bit, CLOCK_REALTIME, at, private_futex);
    if (r && r != EINTR) return r;
  }
}

int mutex_lock_slow(mutex_object* m, const timespec* at) {
  int kind = m->kind_bits;
  if (kind & mutex_pi_bit) return pi_lock(m, at);
  if (is_plain(kind)) return plain_lock_slow(m, at);
  bool robust = kind & mutex_robust_bit;
  bool private_futex = !(kind & mutex_shared_bit);
  if (available_cpus() > 1)
    for (int i = 0; i < spin_limit && atomic_load(&m->lock_word) && !atomic_load(&m->waiters); i++) spin_pause();
  for (;;) {
    int r = mutex_trylock(m);
    if (r != EBUSY) return r;
    int v = atomic_load(&m->lock_word);
    int own = v & owner_tid_mask;
    if (!own && (!v || robust)) continue;
    if ((kind & mutex_kind_mask) == mutex_errorcheck && own == current_thread()->kernel_tid) return EDEADLK;
    atomic_fetch_add(&m->waiters, 1);
    atomic_cas(&m->lock_word, v, v | waiters_bit);
    r = futex_timed_wait(&m->lock_word, v | waiters_bit, CLOCK_REALTIME, at, private_futex);
    atomic_fetch_add(&m->waiters, -1);
    if (r && r != EINTR) return r;
  }
}

int mutex_timedlock(mutex_object* m, const timespec* at) {
  if (is_plain(m->kind_bits) && atomic_cas(&m->lock_word, 0, plain_held) == 0) return 0;
  int r = mutex_trylock(m);
  if (r != EBUSY) return r;
  return mutex_lock_slow(m, at);
}

int mutex_relock(mutex_object* m) {
  if (is_plain(m->kind_bits)) return plain_lock_slow(m, nullptr);
  int r = mutex_trylock(m);
  if (r != EBUSY) return r;
  return mutex_lock_slow(m, nullptr);
}

// A condition waiter handed on by the holder (mutex_successor) sleeps on
// its own baton and is woken in place of a sleeper on the word; it marks
// the word again when it takes the lock, so the sleepers' turn comes.  The
// holder takes the successor off the mutex before it frees the word: the
// next holder may name its own at once.
__attribute__((noinline)) int plain_unlock_handing(mutex_object* m, int kind) {
  volatile int* successor = atomic_swap(&mutex_successor(m), static_cast<volatile int*>(nullptr));
  int old = atomic_swap(&m->lock_word, 0);
  if (successor) futex_wake(successor, 1, true);
  else if (old < 0) futex_wake(&m->lock_word, 1, !(kind & mutex_shared_bit));
  return 0;
}

// Sleepers always announce themselves through bit 31 (and whoever takes
// the lock while others may sleep keeps the bit), so the bit alone says
// whether an unlock must wake one.
__attribute__((always_inline)) inline int plain_unlock(mutex_object* m, int kind) {
  if (__builtin_expect(mutex_successor(m) != nullptr, 0)) return plain_unlock_handing(m, kind);
  if (atomic_swap(&m->lock_word, 0) < 0) futex_wake(&m->lock_word, 1, !(kind & mutex_shared_bit));
  return 0;
}

int owner_unlock(mutex_object* m, int kind) {
  bool shared = kind & mutex_shared_bit;
  thread_descriptor* self = current_thread();
  int v = atomic_load(&m->lock_word);
  if ((v & owner_tid_mask) != static_cast<unsigned>(self->kernel_tid)) return EPERM;
  if ((kind & mutex_kind_mask) == mutex_recursive && m->count) {
    m->count--;
    return 0;
  }
  int next = 0;
  // Unlocked without pthread_mutex_consistent: never usable again.
  if ((kind & mutex_robust_bit) && (v & owner_died_bit)) next = not_recoverable_word;
  if (shared) {
    self->robust_head.robust_pending = const_cast<void**>(&m->next);
    vm_section_enter();
  }
  *static_cast<void**>(m->prev) = m->next;
  if (m->next != &self->robust_head) mutex_of_entry(m->next)->prev = m->prev;
  bool wake = false;
  if (kind & mutex_pi_bit) {
    if ((v & waiters_bit) || atomic_cas(&m->lock_word, v, next) != v) {
      if (next) {
        m->waiters = -1;
        atomic_barrier();
      }
      pi_futex(&m->lock_word, futex_unlock_pi, nullptr, !shared);
    }
  } else {
    wake = atomic_swap(&m->lock_word, next) < 0;
  }
  // The wake stays inside the guard: the mutex's memory cannot go away
  // before it has been issued.
  if (wake) futex_wake(&m->lock_word, 1, !shared);
  if (shared) {
    self->robust_head.robust_pending = nullptr;
    vm_section_leave();
  }
  return 0;
}

int mutex_unlock(mutex_object* m) {
  int kind = m->kind_bits;
  return is_plain(kind) ? plain_unlock(m, kind) : owner_unlock(m, kind);
}

}  // namespace tarn

using namespace tarn;

extern "C" int pthread_mutex_init(pthread_mutex_t* __restrict mutex, const pthread_mutexattr_t* __restrict a) noexcept {
  *mutex = pthread_mutex_t{};
  object_of(mutex)->kind_bits = a ? *reinterpret_cast<const int*>(a) : 0;
  return 0;
}

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) noexcept {
  mutex_object* m = object_of(mutex);
  int v = atomic_load(&m->lock_word);
  // A held mutex is refused; one whose owner died or that is not
  // recoverable may be destroyed.
  if (is_plain(m->kind_bits) ? v != 0 : ((v & owner_tid_mask) && (v & owner_tid_mask) != owner_tid_mask))
    return EBUSY;
  if (m->kind_bits > mutex_shared_bit) vm_section_wait();
  return 0;
}

namespace tarn {
namespace {

// The common case of the owner-tracking kinds: a free, private mutex.
__attribute__((always_inline)) inline bool quick_owner_lock(mutex_object* m, int kind) {
  // The word is not read first: a free word is the common case, and the
  // compare-and-swap reports a held one anyway.
  if (kind & mutex_shared_bit) return false;
  thread_descriptor* self = current_thread();
  int tid = self->kernel_tid;
  int waiters = atomic_load(&m->waiters);
  if (kind & mutex_pi_bit) {
    if (waiters) return false;  // not recoverable
  } else if (waiters > 0) {
    tid |= waiters_bit;
  }
  if (atomic_cas(&m->lock_word, 0, tid) != 0) return false;
  void* head = &self->robust_head;
  void* first = self->robust_head.robust_next;
  // Two plain stores: the unlock reads each link on its own, and a merged
  // 16-byte store would not forward to those loads.
  m->next = first;
  compiler_barrier();
  m->prev = head;
  if (first != head) mutex_of_entry(first)->prev = &m->next;
  self->robust_head.robust_next = &m->next;
  return true;
}

}  // namespace
}  // namespace tarn

extern "C" __attribute__((aligned(64))) int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  mutex_object* m = object_of(mutex);
  int kind = m->kind_bits;
  if (is_plain(kind)) {
    if (atomic_cas(&m->lock_word, 0, plain_held) == 0) return 0;
  } else {
    if (quick_owner_lock(m, kind)) return 0;
    int r = mutex_trylock(m);
    if (r != EBUSY) return r;
  }
  return mutex_lock_slow(m, nullptr);
}

extern "C" int pthread_mutex_timedlock(pthread_mutex_t* __restrict mutex, const struct timespec* __restrict at) noexcept {
  return mutex_timedlock(object_of(mutex), at);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept { return trylock_inline(object_of(mutex)); }

extern "C" __attribute__((aligned(64))) int pthread_mutex_unlock(pthread_mutex_t* mutex) noexcept {
  mutex_object* m = object_of(mutex);
  int kind = m->kind_bits;
  if (is_plain(kind)) return plain_unlock(m, kind);
  // The common case: a private mutex, held once, by the caller, consistent.
  if (!(kind & mutex_shared_bit) && !m->count) {
    thread_descriptor* self = current_thread();
    int v = atomic_load(&m->lock_word);
    if ((v & (owner_tid_mask | owner_died_bit)) == static_cast<unsigned>(self->kernel_tid)) {
      *static_cast<void**>(m->prev) = m->next;
      if (m->next != &self->robust_head) mutex_of_entry(m->next)->prev = m->prev;
      if (kind & mutex_pi_bit) {
        if (v < 0 || atomic_cas(&m->lock_word, v, 0) != v) pi_futex(&m->lock_word, futex_unlock_pi, nullptr, true);
      } else if (atomic_swap(&m->lock_word, 0) < 0) {
        futex_wake(&m->lock_word, 1, true);
      }
      return 0;
    }
  }
  return owner_unlock(m, kind);
}

extern "C" int pthread_mutex_consistent(pthread_mutex_t* mutex) noexcept {
  mutex_object* m = object_of(mutex);
  int v = atomic_load(&m->lock_word);
  if (!(m->kind_bits & mutex_robust_bit) || !(v & owner_tid_mask) || !(v & owner_died_bit)) return EINVAL;
  if ((v & owner_tid_mask) != static_cast<unsigned>(current_thread()->kernel_tid)) return EPERM;
  atomic_fetch_and(&m->lock_word, ~owner_died_bit);
  return 0;
}

extern "C" int pthread_mutex_getprioceiling(const pthread_mutex_t* __restrict, int* __restrict) noexcept {
  return EINVAL;
}

extern "C" int pthread_mutex_setprioceiling(pthread_mutex_t* __restrict, int, int* __restrict) noexcept {
  return EINVAL;
}
