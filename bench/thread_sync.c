/* Uncontended read-write lock and semaphore pairs, and barrier rounds
 * among four threads. */
#include <pthread.h>
#include <semaphore.h>
#include "bench_common.h"

/* Times read-write lock and semaphore pairs on the main thread, then rounds in which four threads
   meet at a barrier. In that last phase the threads make the same number of waits, so none is left
   behind at the end. */
enum { rounds = 20000 };
static pthread_barrier_t bar;

static void *cycler(void *arg) {
  (void)arg;
  for (int i = 0; i < rounds; i++) pthread_barrier_wait(&bar);
  return 0;
}

int main(void) {
  /* Another thread exists (and has ended), as in any threaded program. */
  pthread_t t[4];
  pthread_create(&t[0], 0, cycler, 0);
  pthread_barrier_init(&bar, 0, 1);
  pthread_join(t[0], 0);

  enum { pairs = 20000000 };
  pthread_rwlock_t rw = PTHREAD_RWLOCK_INITIALIZER;
  double t0 = bench_now();
  for (int i = 0; i < pairs; i++) {
    pthread_rwlock_rdlock(&rw);
    pthread_rwlock_unlock(&rw);
  }
  bench_metric("rwlock_rd_pair", bench_now() - t0);
  t0 = bench_now();
  for (int i = 0; i < pairs; i++) {
    pthread_rwlock_wrlock(&rw);
    pthread_rwlock_unlock(&rw);
  }
  bench_metric("rwlock_wr_pair", bench_now() - t0);

  sem_t s;
  /* Starts at zero; each post comes before its wait, so sem_wait finds a count of 1 and need not
     block. */
  sem_init(&s, 0, 0);
  t0 = bench_now();
  for (int i = 0; i < pairs; i++) {
    sem_post(&s);
    sem_wait(&s);
  }
  bench_metric("sem_post_wait", bench_now() - t0);

  pthread_barrier_destroy(&bar);
  /* The count of 4 must match the number of cycler threads started below, or a round would not
     complete. */
  pthread_barrier_init(&bar, 0, 4);
  t0 = bench_now();
  for (int i = 0; i < 4; i++) pthread_create(&t[i], 0, cycler, 0);
  for (int i = 0; i < 4; i++) pthread_join(t[i], 0);
  /* Includes thread creation and joining. */
  bench_metric("barrier_4", bench_now() - t0);
  return 0;
}
