// The ISO C mutex functions, mapped onto the POSIX ones.
#include <errno.h>
#include <pthread.h>
#include <threads.h>
#include "runtime/atomic.h"
#include "thread/layout.h"

using namespace tarn;

// Maps the ISO C mutex calls onto the POSIX mutex and turns its error numbers into thrd_ codes. A
// zero kind word marks a plain mutex, which mtx_lock and mtx_trylock take with one
// compare-and-swap; a recursive one goes through the POSIX functions, which track its owner.
extern "C" int mtx_init(mtx_t* mutex, int type) noexcept {
  *mutex = mtx_t{};
  // The timed bit is dropped, since mtx_timedlock works on either kind.
  object_of(mutex)->kind_bits = type & mtx_recursive;
  return thrd_success;
}

extern "C" void mtx_destroy(mtx_t*) noexcept {}

extern "C" int mtx_timedlock(mtx_t* __restrict mutex, const struct timespec* __restrict at) noexcept {
  int r = pthread_mutex_timedlock(mutex, at);
  if (r == 0) return thrd_success;
  return r == ETIMEDOUT ? thrd_timedout : thrd_error;
}

extern "C" int mtx_lock(mtx_t* mutex) noexcept {
  mutex_object* m = object_of(mutex);
  if (m->kind_bits == 0 && atomic_cas(&m->lock_word, 0, plain_held) == 0) return thrd_success;
  // A null deadline waits without limit.
  return mtx_timedlock(mutex, nullptr);
}

extern "C" int mtx_trylock(mtx_t* mutex) noexcept {
  mutex_object* m = object_of(mutex);
  if (m->kind_bits == 0) return atomic_cas(&m->lock_word, 0, plain_held) == 0 ? thrd_success : thrd_busy;
  int r = pthread_mutex_trylock(mutex);
  if (r == 0) return thrd_success;
  return r == EBUSY ? thrd_busy : thrd_error;
}

extern "C" int mtx_unlock(mtx_t* mutex) noexcept {
  return pthread_mutex_unlock(mutex) == 0 ? thrd_success : thrd_error;
}
