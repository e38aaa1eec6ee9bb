/* Host and login names, identities, sleeping, alarms, and waiting on descriptors. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (e)); } while (0)

static void test_names(void) {
  struct utsname u;
  CHECK_INT(uname(&u), 0);
  CHECK_STR(u.sysname, "Linux");
  char area[96];
  memset(area, '#', sizeof area);
  CHECK_INT(gethostname(area + 8, sizeof area - 16), 0);
  CHECK_STR(area + 8, u.nodename);
  /* a zero-length buffer is left alone, and so is everything around it */
  memset(area, '#', sizeof area);
  CHECK_INT(gethostname(area + 8, 0), 0);
  for (unsigned i = 0; i < sizeof area; i++) CHECK(area[i] == '#');
  size_t len = strlen(u.nodename);
  if (len >= 2) {
    CHECK_INT(gethostname(area + 8, 2), 0);
    CHECK(area[8] == u.nodename[0] && area[9] == 0 && area[10] == '#' && area[7] == '#');
  }
  CHECK_INT(gethostname(area + 8, len + 1), 0);
  CHECK_STR(area + 8, u.nodename);

  char buf[16];
  CHECK_INT(setenv("LOGNAME", "tester", 1), 0);
  CHECK_STR(getlogin(), "tester");
  CHECK_INT(getlogin_r(buf, 6), ERANGE);
  CHECK_INT(getlogin_r(buf, 7), 0);
  CHECK_STR(buf, "tester");
  unsetenv("LOGNAME");
  CHECK(getlogin() == 0);
  CHECK_INT(getlogin_r(buf, sizeof buf), ENXIO);
}

static void test_identity(void) {
  CHECK_INT(getpid(), syscall(SYS_getpid));
  CHECK_INT(getppid(), syscall(SYS_getppid));
  CHECK_INT(getuid(), syscall(SYS_getuid));
  CHECK_INT(geteuid(), syscall(SYS_geteuid));
  CHECK_INT(getgid(), syscall(SYS_getgid));
  CHECK_INT(getegid(), syscall(SYS_getegid));
  CHECK_INT(getpgrp(), getpgid(0));
  /* a session led from outside the process's namespace reads as 0 */
  CHECK_INT(getsid(0), syscall(SYS_getsid, 0));
  CHECK(getsid(0) >= 0);
  CHECK_ERR(getpgid(-1), ESRCH);
  CHECK_ERR(getsid(-1), ESRCH);
  CHECK_ERR(setpgid(-1, 0), EINVAL);
  int n = getgroups(0, 0);
  CHECK(n >= 0);
  CHECK_ERR(getgroups(-1, 0), EINVAL);
  int cur = nice(0);
  CHECK(cur >= -20 && cur <= 19);
  if (cur < 19) CHECK_INT(nice(1), cur + 1);
  CHECK_INT(nice(100), 19);
  CHECK_INT(nice(0), 19);
  if (geteuid() != 0) CHECK_ERR(nice(-1), EPERM);
}

static volatile int alarms;
static void on_alarm(int sig) { (void)sig; alarms++; }

/* Disarms the real-time timer; returns how many signals it sent since
 * `before`. */
static int disarm(int before) {
  struct itimerval off = {{0, 0}, {0, 0}};
  setitimer(ITIMER_REAL, &off, 0);
  return alarms - before;
}

static void test_sleep_and_alarm(void) {
  CHECK_INT(sleep(0), 0);
  CHECK_INT(usleep(1000), 0);
  struct timespec t = {0, 1000000};
  CHECK_INT(nanosleep(&t, 0), 0);
  struct timespec bad = {0, 1000000000};
  CHECK_ERR(nanosleep(&bad, 0), EINVAL);
  CHECK_INT(clock_nanosleep(CLOCK_THREAD_CPUTIME_ID, 0, &t, 0), EINVAL);
  CHECK_INT(clock_nanosleep(CLOCK_MONOTONIC, 0, &t, 0), 0);
  struct timespec past = {1, 0};
  CHECK_INT(clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &past, 0), 0);
  CHECK_INT(clock_nanosleep(CLOCK_MONOTONIC, 0, &bad, 0), EINVAL);
  CHECK_INT(clock_nanosleep(12345, 0, &t, 0), EINVAL);

  /* A handler is in place from here on, so a timer that runs out while the
   * process waits for a CPU cannot end it; such a round is run again. */
  struct sigaction sa = {0};
  sa.sa_handler = on_alarm;
  CHECK_INT(sigaction(SIGALRM, &sa, 0), 0);
  CHECK_INT(alarm(10), 0);
  CHECK_INT(alarm(0), 10);            /* 9.99... seconds left count as 10 */
  for (int round = 0;; round++) {
    int before = alarms;
    CHECK_INT(ualarm(500000, 0), 0);
    unsigned left = ualarm(0, 0);
    if (alarms != before && round < 10) continue;
    CHECK(left > 0 && left <= 500000);
    break;
  }
  struct itimerval it;
  CHECK_INT(getitimer(ITIMER_REAL, &it), 0);
  CHECK_INT(it.it_value.tv_sec | it.it_value.tv_usec, 0);
  CHECK_ERR(getitimer(99, &it), EINVAL);

  /* Interrupted sleeps report what was left.  The timer repeats every
   * 50 ms, so a signal that comes before the sleep has begun is followed by
   * one that interrupts it; a sleep that restarted or ignored the signal
   * would run its full five seconds. */
  int before = alarms;
  CHECK_INT(ualarm(50000, 50000), 0);
  CHECK_INT(sleep(5), 4);
  CHECK(disarm(before) >= 1);
  struct timespec longer = {5, 0}, rem = {0, 0};
  before = alarms;
  CHECK_INT(ualarm(50000, 50000), 0);
  CHECK_ERR(nanosleep(&longer, &rem), EINTR);
  CHECK(disarm(before) >= 1);
  CHECK(rem.tv_sec == 4 && rem.tv_nsec > 0);
  before = alarms;
  CHECK_INT(ualarm(50000, 50000), 0);
  CHECK_INT(clock_nanosleep(CLOCK_MONOTONIC, 0, &longer, &rem), EINTR);
  CHECK(disarm(before) >= 1);
  before = alarms;
  CHECK_INT(ualarm(50000, 50000), 0);
  CHECK_ERR(pause(), EINTR);
  CHECK(disarm(before) >= 1);
  sa.sa_handler = SIG_DFL;
  sigaction(SIGALRM, &sa, 0);
}

static void test_waiting(void) {
  int p[2];
  CHECK_INT(pipe(p), 0);
  fd_set r;
  FD_ZERO(&r);
  FD_SET(p[0], &r);
  struct timeval zero = {0, 0};
  CHECK_INT(select(p[0] + 1, &r, 0, 0, &zero), 0);
  CHECK(!FD_ISSET(p[0], &r));
  struct timeval neg = {-1, 0};
  CHECK_ERR(select(p[0] + 1, &r, 0, 0, &neg), EINVAL);
  struct timeval negu = {0, -1};
  CHECK_ERR(select(p[0] + 1, &r, 0, 0, &negu), EINVAL);
  CHECK_INT(write(p[1], "x", 1), 1);
  /* out-of-range microseconds are folded into seconds; the largest time-out saturates */
  struct timeval many = {0, 2500000};
  FD_SET(p[0], &r);
  CHECK_INT(select(p[0] + 1, &r, 0, 0, &many), 1);
  CHECK(FD_ISSET(p[0], &r));
  struct timeval huge = {0x7fffffffffffffffL, 5000000};
  FD_SET(p[0], &r);
  CHECK_INT(select(p[0] + 1, &r, 0, 0, &huge), 1);
  FD_SET(p[0], &r);
  CHECK_INT(select(p[0] + 1, &r, 0, 0, 0), 1);
  CHECK_ERR(select(-1, 0, 0, 0, &zero), EINVAL);

  struct pollfd pf = {p[0], POLLIN, 0};
  CHECK_INT(poll(&pf, 1, 0), 1);
  CHECK(pf.revents & POLLIN);
  struct timespec ts = {1, 5};
  sigset_t mask;
  sigemptyset(&mask);
  CHECK_INT(ppoll(&pf, 1, &ts, &mask), 1);
  CHECK(ts.tv_sec == 1 && ts.tv_nsec == 5);   /* the caller's time-out is not changed */
  FD_SET(p[0], &r);
  CHECK_INT(pselect(p[0] + 1, &r, 0, 0, &ts, &mask), 1);
  CHECK(ts.tv_sec == 1 && ts.tv_nsec == 5);
  char c;
  CHECK_INT(read(p[0], &c, 1), 1);
  struct timespec tz = {0, 0};
  CHECK_INT(ppoll(&pf, 1, &tz, 0), 0);
  FD_SET(p[0], &r);
  CHECK_INT(pselect(p[0] + 1, &r, 0, 0, &tz, 0), 0);
  struct timespec tbad = {0, -1};
  CHECK_ERR(ppoll(&pf, 1, &tbad, 0), EINVAL);
  pf.fd = 9999;
  CHECK_INT(poll(&pf, 1, 0), 1);
  CHECK(pf.revents & POLLNVAL);
  close(p[0]);
  close(p[1]);
}

int main(void) {
  test_names();
  test_identity();
  test_sleep_and_alarm();
  test_waiting();
  return check_finish();
}
