// Waiting for signals: sigtimedwait, sigwaitinfo, sigwait.
#include <errno.h>
#include <time.h>
#include "process/signal.h"
#include "runtime/syscall.h"

namespace {

constexpr long max_seconds = 0x7fffffffffffffffL;

timespec add_saturating(const timespec& a, const timespec& b) {
  timespec r;
  r.tv_nsec = a.tv_nsec + b.tv_nsec;
  long carry = r.tv_nsec >= 1000000000L;
  if (carry) r.tv_nsec -= 1000000000L;
  if (b.tv_sec > max_seconds - a.tv_sec - carry) return {max_seconds, 999999999L};
  r.tv_sec = a.tv_sec + b.tv_sec + carry;
  return r;
}

// Time from now to the deadline, or zero once it has passed.
timespec remaining(const timespec& deadline) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  timespec r = {deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
  if (r.tv_nsec < 0) {
    r.tv_nsec += 1000000000L;
    r.tv_sec--;
  }
  if (r.tv_sec < 0) return {0, 0};
  return r;
}

}  // namespace

// An interrupted wait is restarted with what is left of the caller's time-out,
// so signals that keep arriving cannot stretch it.
extern "C" int sigtimedwait(const sigset_t* __restrict set, siginfo_t* __restrict info,
                            const struct timespec* __restrict timeout) {
  timespec deadline, left;
  const timespec* t = timeout;
  bool timed = timeout && timeout->tv_sec >= 0 && static_cast<unsigned long>(timeout->tv_nsec) < 1000000000ul;
  if (timed) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    deadline = add_saturating(start, *timeout);
  }
  long r;
  for (;;) {
    r = tarn::sys_cancellable(SYS_rt_sigtimedwait, set, info, t, tarn::kernel_sigset_size);
    if (r != -EINTR) break;
    if (timed) {
      left = remaining(deadline);
      t = &left;
    }
  }
  return static_cast<int>(tarn::syscall_result(r));
}

extern "C" int sigwaitinfo(const sigset_t* __restrict set, siginfo_t* __restrict info) {
  return sigtimedwait(set, info, nullptr);
}

extern "C" int sigwait(const sigset_t* __restrict set, int* __restrict sig) {
  siginfo_t info;
  int saved = tarn::current_thread()->errno_value;
  int r = sigtimedwait(set, &info, nullptr);
  if (r < 0) {
    int e = tarn::current_thread()->errno_value;
    tarn::set_errno(saved);
    return e;
  }
  *sig = r;
  return 0;
}
