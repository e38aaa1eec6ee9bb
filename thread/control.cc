// Acting on a given thread: signals, scheduling, its CPU-time clock, and the
// concurrency hint.
#include <errno.h>
#include <pthread.h>
#include "process/signal.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"

using namespace tarn;

namespace {

// Holds a thread's tid lock (with signals blocked) so that its kernel_tid
// stays valid for signalling and scheduling.
class tid_hold {
 public:
  tid_hold(thread_descriptor* td, unsigned long mask) : td_(td) {
    block_signals(mask, &saved_);
    internal_lock(&td_->tid_lock);
  }
  ~tid_hold() {
    internal_unlock(&td_->tid_lock);
    restore_signals(&saved_);
  }
  int tid() const { return td_->kernel_tid; }

 private:
  thread_descriptor* td_;
  unsigned long saved_;
};

inline thread_descriptor* descriptor(pthread_t t) { return reinterpret_cast<thread_descriptor*>(t); }

}  // namespace

extern "C" int pthread_kill(pthread_t t, int sig) noexcept {
  // Signal 34 stays open: a broadcast must be able to reach this thread
  // while it waits here for an ending thread's tid lock.
  tid_hold hold(descriptor(t), all_signal_mask & ~(1UL << 33));
  if (int tid = hold.tid()) return static_cast<int>(-sys(SYS_tkill, tid, sig));
  // Ended but not yet joined: nothing to deliver to.
  return static_cast<unsigned>(sig) < 65 ? 0 : EINVAL;
}

extern "C" int pthread_getschedparam(pthread_t t, int* __restrict policy,
                                     struct sched_param* __restrict param) noexcept {
  tid_hold hold(descriptor(t), application_signal_mask);
  int tid = hold.tid();
  if (!tid) return ESRCH;
  long r = sys(SYS_sched_getparam, tid, param);
  if (r == 0) {
    r = sys(SYS_sched_getscheduler, tid);
    if (r >= 0) {
      *policy = static_cast<int>(r);
      r = 0;
    }
  }
  return static_cast<int>(-r);
}

extern "C" int pthread_setschedparam(pthread_t t, int policy, const struct sched_param* param) noexcept {
  tid_hold hold(descriptor(t), application_signal_mask);
  int tid = hold.tid();
  if (!tid) return ESRCH;
  return static_cast<int>(-sys(SYS_sched_setscheduler, tid, policy, param));
}

extern "C" int pthread_setschedprio(pthread_t t, int priority) noexcept {
  tid_hold hold(descriptor(t), application_signal_mask);
  int tid = hold.tid();
  if (!tid) return ESRCH;
  struct sched_param param = {priority};
  return static_cast<int>(-sys(SYS_sched_setparam, tid, &param));
}

extern "C" int pthread_getcpuclockid(pthread_t t, clockid_t* clock) noexcept {
  *clock = static_cast<clockid_t>((~static_cast<unsigned>(descriptor(t)->kernel_tid) << 3) | 6);
  return 0;
}

extern "C" int pthread_getconcurrency() noexcept { return 0; }

extern "C" int pthread_setconcurrency(int n) noexcept {
  if (n < 0) return EINVAL;
  return n > 0 ? EAGAIN : 0;
}
