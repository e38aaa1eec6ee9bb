// One-time initialisation: pthread_once (and call_once through it).
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"

using namespace tarn;

namespace {

// A run goes 0, 1, 2, or 0, 1, 3, 2 when a caller has to wait; state 3 tells the finisher that a
// wake is needed.
enum : int { once_idle = 0, once_running = 1, once_done = 2, once_running_waited = 3 };

void wake_all(volatile int* control) {
  constexpr int futex_wake_private = 1 | 128;
  long r = sys(SYS_futex, control, futex_wake_private, INT_MAX);
  // A kernel without private futexes answers ENOSYS; the plain wake, operation 1, is then tried.
  if (r == -ENOSYS) sys(SYS_futex, control, 1, INT_MAX);
}

// A cancelled routine gives the control back so another caller can run it.
void undo_once(void* p) {
  auto* control = static_cast<volatile int*>(p);
  if (atomic_swap(control, int{once_idle}) == once_running_waited) wake_all(control);
}

}  // namespace

extern "C" int pthread_once(pthread_once_t* ctl, void (*routine)()) {
  volatile int* control = ctl;
  if (*control == once_done) return 0;
  for (;;) {
    switch (atomic_cas(control, int{once_idle}, int{once_running})) {
      case once_idle:
        // Covers only the time routine runs: if the thread is cancelled there, undo_once sets the
        // state back to idle and the woken callers compete to run it again.
        pthread_cleanup_push(undo_once, const_cast<int*>(control));
        routine();
        pthread_cleanup_pop(0);
        if (atomic_swap(control, int{once_done}) == once_running_waited) wake_all(control);
        return 0;
      case once_running:
        // If the routine has just ended, this swap fails; the word is then not 3, so the wait does
        // not hold the caller and the loop looks at the state afresh.
        atomic_cas(control, int{once_running}, int{once_running_waited});
        futex_wait_counted(control, nullptr, once_running_waited, true);
        break;
      case once_running_waited:
        futex_wait_counted(control, nullptr, once_running_waited, true);
        break;
      case once_done:
        return 0;
    }
  }
}
