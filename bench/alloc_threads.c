/* Small-object churn on four threads at once: each keeps 2,000 live blocks
 * of 16 to 512 bytes and does 500,000 free-and-allocate operations. */
#include <pthread.h>
#include <stdlib.h>
#include "alloc_bench.h"

/* Runs four threads that each churn a private array of blocks, so the threads share the allocator
   but none of the benchmark's own data. The time covers thread creation, the first fill, the
   churn, the final frees and the joins. */
enum { THREADS = 4, LIVE = 2000, OPS = 500000 };

static void *churn(void *arg) {
  /* The + 1 matters for thread 0: a zero seed would keep the xorshift below at zero for good. */
  uint64_t r = 0x9e3779b97f4a7c15ULL * ((uintptr_t)arg + 1);
  unsigned char **live = malloc(LIVE * sizeof *live);
  for (int i = 0; i < LIVE; i++) live[i] = malloc(16 + i % 497);
  for (long op = 0; op < OPS; op++) {
    r ^= r << 13;
    r ^= r >> 7;
    r ^= r << 17;
    unsigned slot = (unsigned)(r % LIVE);
    free(live[slot]);
    live[slot] = malloc(16 + (r >> 32) % 497);
    live[slot][0] = (unsigned char)op;
  }
  for (int i = 0; i < LIVE; i++) free(live[i]);
  free(live);
  return 0;
}

int main(void) {
  pthread_t t[THREADS];
  double t0 = bench_now();
  for (long i = 0; i < THREADS; i++) pthread_create(&t[i], 0, churn, (void *)i);
  for (int i = 0; i < THREADS; i++) pthread_join(t[i], 0);
  bench_metric("threads_churn", bench_now() - t0);
  return 0;
}
