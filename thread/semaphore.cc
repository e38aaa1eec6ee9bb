// Unnamed semaphores.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/layout.h"

using namespace tarn;

namespace {

constexpr int sleepers_bit = static_cast<int>(0x80000000U);

int fail(int e) {
  set_errno(e);
  return -1;
}

inline bool try_take(semaphore_object* s) {
  int v = atomic_load(&s->value);
  for (;;) {
    if (!(v & SEM_VALUE_MAX)) return false;
    // Subtracting 1 leaves the sleepers bit alone: 0x80000002 becomes 0x80000001. A word of
    // 0x80000000 counts as empty, as the mask above drops the bit.
    int seen = atomic_cas(&s->value, v, v - 1);
    if (seen == v) return true;
    v = seen;
  }
}

void leave_waiting(void* p) { atomic_fetch_add(&static_cast<semaphore_object*>(p)->waiters, -1); }

}  // namespace

extern "C" int sem_init(sem_t* sem, int shared, unsigned value) noexcept {
  if (value > SEM_VALUE_MAX) return fail(EINVAL);
  semaphore_object* s = object_of(sem);
  s->value = static_cast<int>(value);
  s->waiters = 0;
  // 128 marks a private semaphore here, the reverse of shared_flag in the read-write lock.
  s->private_flag = shared ? 0 : 128;
  return 0;
}

extern "C" int sem_destroy(sem_t*) noexcept { return 0; }

extern "C" int sem_getvalue(sem_t* __restrict sem, int* __restrict out) noexcept {
  *out = atomic_load(&object_of(sem)->value) & SEM_VALUE_MAX;
  return 0;
}

extern "C" int sem_trywait(sem_t* sem) noexcept { return try_take(object_of(sem)) ? 0 : fail(EAGAIN); }

namespace {

int wait_slow(semaphore_object* s, const timespec* at) {
  if (available_cpus() > 1)
    for (int i = 0; i < 100 && !(atomic_load(&s->value) & SEM_VALUE_MAX) && !atomic_load(&s->waiters); i++)
      spin_pause();
  for (;;) {
    if (try_take(s)) return 0;
    atomic_fetch_add(&s->waiters, 1);
    // Marks an empty count with the sleepers bit, so the blind swap in sem_post fails and the post
    // takes the path that wakes. If a post came first, the word differs from sleepers_bit and the
    // wait does not sleep.
    atomic_cas(&s->value, 0, sleepers_bit);
    int r;
    // The waiter count has to drop on cancellation as well; on a normal return the pop below runs
    // the same handler.
    pthread_cleanup_push(leave_waiting, s);
    r = futex_timed_wait_cancellable(&s->value, sleepers_bit, CLOCK_REALTIME, at, s->private_flag == 128);
    pthread_cleanup_pop(1);
    if (r) return fail(r);
  }
}

__attribute__((always_inline)) inline int wait_inline(sem_t* sem, const timespec* at) {
  semaphore_object* s = object_of(sem);
  thread_descriptor* self = current_thread();
  // A pending cancellation is acted on even if the semaphore could be taken at once.
  if (self->cancel_requested && self->cancel_state == cancel_enabled) pthread_exit(PTHREAD_CANCELED);
  // A count of one, nobody asleep, is the common case: try it blind.
  if (atomic_cas(&s->value, 1, 0) == 1 || try_take(s)) return 0;
  return wait_slow(s, at);
}

}  // namespace

extern "C" int sem_timedwait(sem_t* __restrict sem, const struct timespec* __restrict at) { return wait_inline(sem, at); }

extern "C" __attribute__((aligned(64))) int sem_wait(sem_t* sem) { return wait_inline(sem, nullptr); }

extern "C" __attribute__((aligned(64))) int sem_post(sem_t* sem) noexcept {
  semaphore_object* s = object_of(sem);
  // A zero count, nobody asleep, is the common case: try it blind.
  int v = atomic_cas(&s->value, 0, 1), w;
  if (v == 0) return 0;
  for (;;) {
    w = atomic_load(&s->waiters);
    if ((v & SEM_VALUE_MAX) == SEM_VALUE_MAX) return fail(EOVERFLOW);
    int next = v + 1;
    // With one waiter 0x80000000 becomes 1, as that waiter is about to be woken. With three it
    // becomes 0x80000001, and later posts still know of the sleepers.
    if (w <= 1) next &= ~sleepers_bit;
    int seen = atomic_cas(&s->value, v, next);
    if (seen == v) break;
    v = seen;
  }
  // With several waiters one wake per post is enough, because the bit stays set. Where the bit was
  // cleared all sleepers are woken, in case another arrived after w was read.
  if (v < 0) futex_wake(&s->value, w > 1 ? 1 : INT_MAX, s->private_flag == 128);
  return 0;
}
