/* Read-write locks: reader priority, exclusion, timed forms, stress. */
#include <errno.h>
#include <pthread.h>
#include <threads.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

static pthread_rwlock_t rw = PTHREAD_RWLOCK_INITIALIZER;
static volatile int writer_has_it, writer_started;

static void *writer(void *arg) {
  (void)arg;
  writer_started = 1;
  pthread_rwlock_wrlock(&rw);
  writer_has_it = 1;
  pthread_rwlock_unlock(&rw);
  return 0;
}

static volatile int reader_got_it;
static void *reader(void *arg) {
  (void)arg;
  pthread_rwlock_rdlock(&rw);
  reader_got_it = 1;
  pthread_rwlock_unlock(&rw);
  return 0;
}

static struct timespec in_ms(long ms) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  t.tv_nsec += ms * 1000000;
  t.tv_sec += t.tv_nsec / 1000000000;
  t.tv_nsec %= 1000000000;
  return t;
}

/* Stress: writers keep two counters equal; readers check them. */
static pthread_rwlock_t stress = PTHREAD_RWLOCK_INITIALIZER;
static long a_count, b_count;
static volatile int torn;
static void *stress_worker(void *arg) {
  int w = (int)(long)arg;
  for (int i = 0; i < 20000; i++) {
    if (w && i % 4 == 0) {
      pthread_rwlock_wrlock(&stress);
      a_count++;
      /* now and then hold the lock across a reschedule; every time would
       * make the run's length depend on the machine's load */
      if (i % 256 == 0) thrd_yield();
      b_count++;
      pthread_rwlock_unlock(&stress);
    } else {
      pthread_rwlock_rdlock(&stress);
      if (a_count != b_count) torn = 1;
      pthread_rwlock_unlock(&stress);
    }
  }
  return 0;
}

int main(void) {
  /* A reader holds the lock and a writer waits: another reader still gets
   * in, and so does the first reader again. */
  CHECK_INT(pthread_rwlock_rdlock(&rw), 0);
  pthread_t w, r;
  CHECK_INT(pthread_create(&w, 0, writer, 0), 0);
  while (!writer_started) thrd_yield();
  usleep(20000);
  CHECK_INT(writer_has_it, 0);
  CHECK_INT(pthread_rwlock_tryrdlock(&rw), 0);
  CHECK_INT(pthread_create(&r, 0, reader, 0), 0);
  pthread_join(r, 0);
  CHECK_INT(reader_got_it, 1);
  CHECK_INT(pthread_rwlock_trywrlock(&rw), EBUSY);
  struct timespec soon = in_ms(10);
  CHECK_INT(pthread_rwlock_timedwrlock(&rw, &soon), ETIMEDOUT);
  pthread_rwlock_unlock(&rw);
  CHECK_INT(writer_has_it, 0);
  pthread_rwlock_unlock(&rw);
  pthread_join(w, 0);
  CHECK_INT(writer_has_it, 1);

  /* Write-locked: readers are refused or time out. */
  CHECK_INT(pthread_rwlock_wrlock(&rw), 0);
  CHECK_INT(pthread_rwlock_tryrdlock(&rw), EBUSY);
  CHECK_INT(pthread_rwlock_trywrlock(&rw), EBUSY);
  soon = in_ms(10);
  CHECK_INT(pthread_rwlock_timedrdlock(&rw, &soon), ETIMEDOUT);
  struct timespec bad = {0, 1000000000};
  CHECK_INT(pthread_rwlock_timedrdlock(&rw, &bad), EINVAL);
  CHECK_INT(pthread_rwlock_timedwrlock(&rw, &bad), EINVAL);
  struct timespec past = {1, 0};
  CHECK_INT(pthread_rwlock_timedwrlock(&rw, &past), ETIMEDOUT);
  reader_got_it = 0;
  CHECK_INT(pthread_create(&r, 0, reader, 0), 0);
  usleep(20000);
  CHECK_INT(reader_got_it, 0);
  CHECK_INT(pthread_rwlock_unlock(&rw), 0);
  pthread_join(r, 0);
  CHECK_INT(reader_got_it, 1);
  /* Free again: a timed lock with a past deadline still succeeds. */
  CHECK_INT(pthread_rwlock_timedwrlock(&rw, &past), 0);
  pthread_rwlock_unlock(&rw);

  pthread_rwlockattr_t a;
  int v;
  pthread_rwlockattr_init(&a);
  CHECK_INT(pthread_rwlockattr_setpshared(&a, 2), EINVAL);
  CHECK_INT(pthread_rwlockattr_setpshared(&a, PTHREAD_PROCESS_SHARED), 0);
  pthread_rwlockattr_getpshared(&a, &v);
  CHECK_INT(v, PTHREAD_PROCESS_SHARED);
  pthread_rwlock_t shared;
  CHECK_INT(pthread_rwlock_init(&shared, &a), 0);
  CHECK_INT(pthread_rwlock_rdlock(&shared), 0);
  CHECK_INT(pthread_rwlock_unlock(&shared), 0);
  pthread_rwlock_destroy(&shared);

  pthread_t t[8];
  for (int i = 0; i < 8; i++) pthread_create(&t[i], 0, stress_worker, (void *)(long)(i < 3));
  for (int i = 0; i < 8; i++) pthread_join(t[i], 0);
  CHECK_INT(torn, 0);
  CHECK_INT(a_count, 3 * 5000);
  CHECK_INT(b_count, 3 * 5000);
  return check_finish();
}
