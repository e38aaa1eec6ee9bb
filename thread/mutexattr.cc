// Mutex attributes: one word (kind, robust, priority inheritance, shared).
#include <errno.h>
#include <pthread.h>
#include "runtime/atomic.h"
#include "runtime/syscall.h"
#include "thread/layout.h"

using namespace tarn;

namespace {

// Kernel support, probed once: -1 unknown, else 0 or the error number.
constinit volatile int robust_support = -1;
constinit volatile int pi_support = -1;

// The system call returns 0 or a negative error number, so negating it gives the value to cache,
// and -1 stays free to mean unknown. Two threads may probe at once without a lock, since each
// stores a complete answer.
int check_robust_support() {
  int s = atomic_load(&robust_support);
  if (s < 0) {
    void* head;
    size_t length;
    s = static_cast<int>(-sys(SYS_get_robust_list, 0, &head, &length));
    atomic_store(&robust_support, s);
  }
  return s;
}

int check_pi_support() {
  int s = atomic_load(&pi_support);
  if (s < 0) {
    // The probe takes a priority-inheritance lock on a zero word of its own stack. Nobody contends
    // for it, so a kernel with support returns at once after writing the owner's thread id there,
    // and the word is simply dropped.
    volatile int word = 0;
    constexpr int futex_lock_pi_private = 6 | 128;
    s = static_cast<int>(-sys(SYS_futex, &word, futex_lock_pi_private, 0, nullptr));
    atomic_store(&pi_support, s);
  }
  return s;
}

inline int& word(pthread_mutexattr_t* a) { return *reinterpret_cast<int*>(a); }
inline int word(const pthread_mutexattr_t* a) { return *reinterpret_cast<const int*>(a); }

}  // namespace

extern "C" int pthread_mutexattr_init(pthread_mutexattr_t* a) noexcept {
  // Zero reads back through the getters as type 0, private, not robust and PTHREAD_PRIO_NONE.
  word(a) = 0;
  return 0;
}

extern "C" int pthread_mutexattr_destroy(pthread_mutexattr_t*) noexcept { return 0; }

extern "C" int pthread_mutexattr_settype(pthread_mutexattr_t* a, int type) noexcept {
  // The unsigned cast folds both range checks into one: -1 becomes 4294967295 and is refused just
  // as 3 is.
  if (static_cast<unsigned>(type) > 2) return EINVAL;
  word(a) = (word(a) & ~mutex_kind_mask) | type;
  return 0;
}

extern "C" int pthread_mutexattr_gettype(const pthread_mutexattr_t* __restrict a, int* __restrict type) noexcept {
  *type = word(a) & mutex_kind_mask;
  return 0;
}

extern "C" int pthread_mutexattr_setpshared(pthread_mutexattr_t* a, int shared) noexcept {
  if (static_cast<unsigned>(shared) > 1) return EINVAL;
  word(a) = (word(a) & ~mutex_shared_bit) | (shared ? mutex_shared_bit : 0);
  return 0;
}

extern "C" int pthread_mutexattr_getpshared(const pthread_mutexattr_t* __restrict a, int* __restrict shared) noexcept {
  *shared = (word(a) & mutex_shared_bit) ? 1 : 0;
  return 0;
}

extern "C" int pthread_mutexattr_setrobust(pthread_mutexattr_t* a, int robust) noexcept {
  if (static_cast<unsigned>(robust) > 1) return EINVAL;
  if (robust) {
    // Only switching on asks the kernel. On an error the word is left as it was, and switching off
    // needs no probe.
    if (int e = check_robust_support()) return e;
    word(a) |= mutex_robust_bit;
  } else {
    word(a) &= ~mutex_robust_bit;
  }
  return 0;
}

extern "C" int pthread_mutexattr_getrobust(const pthread_mutexattr_t* __restrict a, int* __restrict robust) noexcept {
  *robust = (word(a) & mutex_robust_bit) ? 1 : 0;
  return 0;
}

extern "C" int pthread_mutexattr_setprotocol(pthread_mutexattr_t* a, int protocol) noexcept {
  switch (protocol) {
    case PTHREAD_PRIO_NONE:
      word(a) &= ~mutex_pi_bit;
      return 0;
    case PTHREAD_PRIO_INHERIT:
      if (int e = check_pi_support()) return e;
      word(a) |= mutex_pi_bit;
      return 0;
    case PTHREAD_PRIO_PROTECT:
      // A known protocol that is not offered gets ENOTSUP, an unknown number EINVAL; both leave
      // the word unchanged.
      return ENOTSUP;
    default:
      return EINVAL;
  }
}

extern "C" int pthread_mutexattr_getprotocol(const pthread_mutexattr_t* __restrict a, int* __restrict protocol) noexcept {
  *protocol = (word(a) & mutex_pi_bit) ? PTHREAD_PRIO_INHERIT : PTHREAD_PRIO_NONE;
  return 0;
}

extern "C" int pthread_mutexattr_getprioceiling(const pthread_mutexattr_t* __restrict, int* __restrict) noexcept {
  // setprotocol refuses PTHREAD_PRIO_PROTECT, so there is no ceiling to report.
  return EINVAL;
}

extern "C" int pthread_mutexattr_setprioceiling(pthread_mutexattr_t*, int) noexcept { return EINVAL; }
