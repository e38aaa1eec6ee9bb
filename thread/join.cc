// Joining and detaching threads; thread identity.
#include <errno.h>
#include <pthread.h>
#include <time.h>
#include "runtime/lock.h"
#include "runtime/atomic.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/lifecycle.h"
#include "thread/stack_cache.h"

using namespace tarn;

namespace tarn {
constinit volatile int join_sleepers = 0;
}

namespace {
void leave_sleepers(void*) { atomic_fetch_add(&join_sleepers, -1); }
}  // namespace

extern "C" int pthread_timedjoin_np(pthread_t t, void** result, const struct timespec* at) {
  auto* td = reinterpret_cast<thread_descriptor*>(t);
  if (td == current_thread()) return EDEADLK;
  pthread_testcancel();
  int saved;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &saved);
  // An enabled state stays enabled (the wait is a cancellation point); a
  // masked one becomes disabled for the wait.
  if (saved == PTHREAD_CANCEL_ENABLE) pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  int r = 0, state;
  // A thread about to end usually does so within microseconds: look a
  // little before sleeping.
  if (spinning_pays())
    for (int i = 0; i < 2000 && atomic_load(&td->join_state) != join_exited; i++) spin_pause();
  if (atomic_load(&td->join_state) != join_exited) {
    atomic_fetch_add(&join_sleepers, 1);
    pthread_cleanup_push(leave_sleepers, nullptr);
    while ((state = atomic_load(&td->join_state)) != join_exited && r != ETIMEDOUT && r != EINVAL) {
      // Joining a detached thread is a contract violation.
      if (state >= join_detached) crash();
      r = futex_timed_wait_cancellable(&td->join_state, state, CLOCK_REALTIME, at, true);
    }
    pthread_cleanup_pop(1);
  }
  pthread_setcancelstate(saved, nullptr);
  if (r == ETIMEDOUT || r == EINVAL) return r;
  // The thread's stack is in use until the kernel has released the list lock.
  if (available_cpus() > 1)
    for (int i = 0; i < 2000 && atomic_load(&thread_list_lock); i++) spin_pause();
  thread_list_lock_await();
  if (result) *result = td->exit_value;
  if (td->map_start) release_thread_mapping(td->map_start, td->map_length, td->guard_bytes);
  return 0;
}

extern "C" int pthread_join(pthread_t t, void** result) { return pthread_timedjoin_np(t, result, nullptr); }

extern "C" int pthread_tryjoin_np(pthread_t t, void** result) noexcept {
  auto* td = reinterpret_cast<thread_descriptor*>(t);
  if (atomic_load(&td->join_state) == join_joinable) return EBUSY;
  return pthread_timedjoin_np(t, result, nullptr);
}

extern "C" int pthread_detach(pthread_t t) noexcept {
  auto* td = reinterpret_cast<thread_descriptor*>(t);
  if (atomic_cas(&td->join_state, int{join_joinable}, int{join_detached}) != join_joinable) {
    // Already ending: release its memory now.
    int saved;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &saved);
    pthread_join(t, nullptr);
    pthread_setcancelstate(saved, nullptr);
  }
  return 0;
}

extern "C" pthread_t pthread_self() noexcept { return reinterpret_cast<pthread_t>(current_thread()); }

extern "C" int pthread_equal(pthread_t a, pthread_t b) noexcept { return a == b; }
