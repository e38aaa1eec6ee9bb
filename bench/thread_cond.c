/* Condition variables: ping-pong between two threads, and a broadcast to
 * eight waiters. */
#include <pthread.h>
#include "bench_common.h"

/* Times two hand-over patterns that share the mutex m. First main and pong pass turn back and
   forth; after pong is joined, main releases eight waiters round by round. The state variables are
   read and changed under m, and waits sit in loops because a condition wait may return spuriously. */
static pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t c = PTHREAD_COND_INITIALIZER;
/* 1 hands the move to pong, 0 hands it back to main. */
static int turn;
enum { exchanges = 20000 };

static void *pong(void *arg) {
  (void)arg;
  pthread_mutex_lock(&m);
  for (int i = 0; i < exchanges; i++) {
    while (turn != 1) pthread_cond_wait(&c, &m);
    turn = 0;
    pthread_cond_signal(&c);
  }
  pthread_mutex_unlock(&m);
  return 0;
}

static pthread_cond_t start = PTHREAD_COND_INITIALIZER, done = PTHREAD_COND_INITIALIZER;
/* generation is the latest round released, arrived counts waiters ready for the next one, and
   finished counts those past their last round. */
static int generation, arrived, finished;
enum { waiters = 8, broadcasts = 10000 };

static void *waiter(void *arg) {
  (void)arg;
  pthread_mutex_lock(&m);
  for (int g = 1; g <= broadcasts; g++) {
    arrived++;
    /* Only the eighth arrival wakes main, as a smaller count could not let it go on. */
    if (arrived == waiters) pthread_cond_signal(&done);
    while (generation < g) pthread_cond_wait(&start, &m);
  }
  finished++;
  pthread_cond_signal(&done);
  pthread_mutex_unlock(&m);
  return 0;
}

int main(void) {
  pthread_t t;
  pthread_create(&t, 0, pong, 0);
  double t0 = bench_now();
  pthread_mutex_lock(&m);
  for (int i = 0; i < exchanges; i++) {
    turn = 1;
    pthread_cond_signal(&c);
    while (turn != 0) pthread_cond_wait(&c, &m);
  }
  pthread_mutex_unlock(&m);
  pthread_join(t, 0);
  bench_metric("pingpong", bench_now() - t0);

  pthread_t w[waiters];
  for (int i = 0; i < waiters; i++) pthread_create(&w[i], 0, waiter, 0);
  t0 = bench_now();
  pthread_mutex_lock(&m);
  for (int g = 1; g <= broadcasts; g++) {
    while (arrived < waiters) pthread_cond_wait(&done, &m);
    /* Reset before m is released, so that woken waiters count towards the next round. */
    arrived = 0;
    generation = g;
    pthread_cond_broadcast(&start);
  }
  while (finished < waiters) pthread_cond_wait(&done, &m);
  pthread_mutex_unlock(&m);
  for (int i = 0; i < waiters; i++) pthread_join(w[i], 0);
  bench_metric("broadcast_8", bench_now() - t0);
  return 0;
}
