/* clock_gettime (through the vDSO when the kernel offers it) agrees with the
 * system call; bad clocks give EINVAL; time() follows CLOCK_REALTIME. */
#include <errno.h>
#include <time.h>
#include <unistd.h>
#include <bits/syscall.h>
#include "check.h"

/* Brackets each clock_gettime reading between two direct system calls on the same clock. ns folds
   a timespec into one integer so that readings compare directly: 2 s and 5 ns become 2000000005. */
static long long ns(struct timespec t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

int main(void) {
  static const clockid_t clocks[] = {CLOCK_REALTIME, CLOCK_MONOTONIC, CLOCK_MONOTONIC_RAW, CLOCK_BOOTTIME,
                                     CLOCK_PROCESS_CPUTIME_ID, CLOCK_THREAD_CPUTIME_ID};
  for (unsigned i = 0; i < sizeof clocks / sizeof clocks[0]; i++) {
    struct timespec a, b, c;
    CHECK_INT(syscall(SYS_clock_gettime, clocks[i], &a), 0);
    CHECK_INT(clock_gettime(clocks[i], &b), 0);
    CHECK_INT(syscall(SYS_clock_gettime, clocks[i], &c), 0);
    CHECK(ns(a) <= ns(b) && ns(b) <= ns(c));
    CHECK(b.tv_nsec >= 0 && b.tv_nsec < 1000000000);
  }
  struct timespec t;
  errno = 0;
  /* errno was cleared first, so EINVAL must come from this call. */
  CHECK_INT(clock_gettime(12345, &t), -1);
  CHECK_INT(errno, EINVAL);
  CHECK_INT(clock_getres(CLOCK_MONOTONIC, &t), 0);
  CHECK(t.tv_sec == 0 && t.tv_nsec > 0);
  time_t now = time(0), stored;
  /* Both the returned and the stored time are checked, with under 5 seconds allowed since now was
     read. */
  CHECK(time(&stored) >= now && stored >= now && stored - now < 5);
  CHECK_INT(timespec_get(&t, TIME_UTC), TIME_UTC);
  /* An unsupported base is reported by 0. */
  CHECK_INT(timespec_get(&t, 0), 0);
  return check_finish();
}
