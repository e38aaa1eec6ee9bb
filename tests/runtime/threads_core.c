/* The runtime core with several threads: errno and h_errno per thread,
 * the exit registry under concurrent registration, timed futex waits with
 * bad and past deadlines (through sem_timedwait). */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

extern int *__h_errno_location(void);

static volatile int handler_runs;
static void count_handler(void) { __atomic_fetch_add(&handler_runs, 1, __ATOMIC_SEQ_CST); }
static void final_handler(void) {
  /* Registered first, so it runs last: every other handler has run. */
  if (handler_runs != 8 * 100) {
    check_puts("exit handlers lost: ");
    check_putnum(handler_runs);
    check_puts("\n");
    _Exit(1);
  }
  _Exit(check_finish());
}

static void *errno_thread(void *arg) {
  (void)arg;
  errno = 0;
  CHECK_INT(errno, 0);
  errno = EDOM;
  *__h_errno_location() = 7;
  CHECK(__h_errno_location() != (int *)arg);
  return (void *)(long)errno;
}

static void *register_many(void *arg) {
  (void)arg;
  for (int i = 0; i < 100; i++) CHECK_INT(atexit(count_handler), 0);
  return 0;
}

int main(void) {
  atexit(final_handler);

  errno = ERANGE;
  *__h_errno_location() = 3;
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, errno_thread, __h_errno_location()), 0);
  void *r;
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK_INT((long)r, EDOM);
  CHECK_INT(errno, ERANGE);
  CHECK_INT(*__h_errno_location(), 3);

  /* Timed waits: a malformed deadline, one in the past, one near the
   * smallest representable time (must not overflow into the future). */
  sem_t s;
  CHECK_INT(sem_init(&s, 0, 0), 0);
  struct timespec bad = {0, 1000000000};
  errno = 0;
  CHECK_INT(sem_timedwait(&s, &bad), -1);
  CHECK_INT(errno, EINVAL);
  struct timespec neg = {0, -1};
  errno = 0;
  CHECK_INT(sem_timedwait(&s, &neg), -1);
  CHECK_INT(errno, EINVAL);
  struct timespec past = {1, 0};
  errno = 0;
  CHECK_INT(sem_timedwait(&s, &past), -1);
  CHECK_INT(errno, ETIMEDOUT);
  struct timespec ancient = {LONG_MIN, 0};
  errno = 0;
  CHECK_INT(sem_timedwait(&s, &ancient), -1);
  CHECK_INT(errno, ETIMEDOUT);
  struct timespec soon;
  clock_gettime(CLOCK_REALTIME, &soon);
  soon.tv_nsec += 20000000;
  if (soon.tv_nsec >= 1000000000) soon.tv_sec++, soon.tv_nsec -= 1000000000;
  errno = 0;
  CHECK_INT(sem_timedwait(&s, &soon), -1);
  CHECK_INT(errno, ETIMEDOUT);

  /* Eight threads register 100 handlers each at once. */
  pthread_t ts[8];
  for (int i = 0; i < 8; i++) CHECK_INT(pthread_create(&ts[i], 0, register_many, 0), 0);
  for (int i = 0; i < 8; i++) pthread_join(ts[i], 0);
  exit(0);
}
