// Sleeping: clock_nanosleep, nanosleep, sleep, usleep, pause.
#include <errno.h>
#include <time.h>
#include <unistd.h>
#include "runtime/syscall.h"

// Ends in a cancellable system call on each path that really waits. clock_nanosleep hands back the
// error number itself, nanosleep moves that number into errno, and sleep and usleep build on
// nanosleep; pause waits by its own call.
extern "C" int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem) {
  if (clock == CLOCK_THREAD_CPUTIME_ID) return EINVAL;
  long r = clock == CLOCK_REALTIME && !flags ? tarn::sys_cancellable(SYS_nanosleep, req, rem)
                                             : tarn::sys_cancellable(SYS_clock_nanosleep, clock, flags, req, rem);
  return static_cast<int>(-r);
}

extern "C" int nanosleep(const struct timespec* req, struct timespec* rem) {
  int e = clock_nanosleep(CLOCK_REALTIME, 0, req, rem);
  if (!e) return 0;
  tarn::set_errno(e);
  return -1;
}

extern "C" unsigned sleep(unsigned seconds) {
  struct timespec t = {static_cast<time_t>(seconds), 0};
  // One timespec is both request and remainder, so an interrupted sleep reports the whole seconds
  // left; 1.9 seconds left gives 1.
  if (nanosleep(&t, &t)) return static_cast<unsigned>(t.tv_sec);
  return 0;
}

extern "C" int usleep(useconds_t usec) {
  // 1500000 becomes 1 second and 500000 * 1000 nanoseconds.
  struct timespec t = {static_cast<time_t>(usec / 1000000), static_cast<long>(usec % 1000000) * 1000};
  return nanosleep(&t, &t);
}

extern "C" int pause() { return static_cast<int>(tarn::syscall_result(tarn::sys_cancellable(SYS_pause))); }
