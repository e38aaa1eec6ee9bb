// Spin locks: 0 free, 16 (EBUSY) held.
#include <errno.h>
#include <pthread.h>
#include "runtime/atomic.h"

using namespace tarn;

extern "C" int pthread_spin_init(pthread_spinlock_t* s, int) noexcept {
  *s = 0;
  return 0;
}

extern "C" int pthread_spin_destroy(pthread_spinlock_t*) noexcept { return 0; }

extern "C" int pthread_spin_lock(pthread_spinlock_t* s) noexcept {
  for (;;) {
    while (atomic_load_relaxed(s)) spin_pause();
    // Losing the race here goes back to plain reads, which disturb the holder less than repeated
    // swaps.
    if (atomic_cas(s, 0, EBUSY) == 0) return 0;
  }
}

// The old value is the result: 0 when the lock was taken, EBUSY when it was held.
extern "C" int pthread_spin_trylock(pthread_spinlock_t* s) noexcept { return atomic_cas(s, 0, EBUSY); }

extern "C" int pthread_spin_unlock(pthread_spinlock_t* s) noexcept {
  atomic_store(s, 0);
  return 0;
}
