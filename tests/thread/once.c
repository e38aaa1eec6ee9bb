/* pthread_once and call_once: one run under a race, blocking of the other
 * callers, and a cancelled routine that lets another caller run it. */
#include <pthread.h>
#include <threads.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

static pthread_once_t once = PTHREAD_ONCE_INIT;
static volatile int runs, finished, saw_unfinished;
static volatile int go;

static void slow_init(void) {
  __atomic_fetch_add(&runs, 1, __ATOMIC_SEQ_CST);
  struct timespec d = {0, 20000000};
  nanosleep(&d, 0);
  finished = 1;
}

static void *racer(void *arg) {
  (void)arg;
  while (!__atomic_load_n(&go, __ATOMIC_SEQ_CST)) thrd_yield();
  pthread_once(&once, slow_init);
  if (!finished) saw_unfinished = 1;
  return 0;
}

static pthread_once_t cancel_once = PTHREAD_ONCE_INIT;
static volatile int cancel_runs, block_first;
static void cancellable_init(void) {
  int n = __atomic_add_fetch(&cancel_runs, 1, __ATOMIC_SEQ_CST);
  if (n == 1 && block_first) sleep(100);  /* cancelled here */
}

static void *once_caller(void *arg) {
  (void)arg;
  pthread_once(&cancel_once, cancellable_init);
  return (void *)1;
}

static once_flag iso_flag = ONCE_FLAG_INIT;
static volatile int iso_runs;
static void iso_init(void) { iso_runs++; }

int main(void) {
  pthread_t t[32];
  for (int i = 0; i < 32; i++) CHECK_INT(pthread_create(&t[i], 0, racer, 0), 0);
  go = 1;
  for (int i = 0; i < 32; i++) pthread_join(t[i], 0);
  CHECK_INT(runs, 1);
  CHECK_INT(saw_unfinished, 0);
  CHECK_INT(pthread_once(&once, slow_init), 0);
  CHECK_INT(runs, 1);

  /* The first runner is cancelled inside the routine; a caller already
   * waiting then runs it itself. */
  block_first = 1;
  pthread_t first, second;
  CHECK_INT(pthread_create(&first, 0, once_caller, 0), 0);
  while (!cancel_runs) thrd_yield();
  CHECK_INT(pthread_create(&second, 0, once_caller, 0), 0);
  usleep(20000);
  CHECK_INT(cancel_runs, 1);  /* the second caller waits */
  pthread_cancel(first);
  void *r1, *r2;
  pthread_join(first, &r1);
  pthread_join(second, &r2);
  CHECK(r1 == PTHREAD_CANCELED);
  CHECK(r2 == (void *)1);
  CHECK_INT(cancel_runs, 2);
  CHECK_INT(pthread_once(&cancel_once, cancellable_init), 0);
  CHECK_INT(cancel_runs, 2);

  call_once(&iso_flag, iso_init);
  call_once(&iso_flag, iso_init);
  CHECK_INT(iso_runs, 1);
  return check_finish();
}
