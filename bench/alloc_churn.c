/* Small-object churn: a working set of 10,000 live blocks of random sizes
 * from 16 to 512 bytes; each of 10 million operations frees a random live
 * block and allocates a new one in its place. */
#include <stdlib.h>
#include "alloc_bench.h"

enum { LIVE = 10000, OPS = 10000000 };
static unsigned char *live[LIVE];

int main(void) {
  for (int i = 0; i < LIVE; i++) {
    live[i] = malloc(16 + bench_rand() % 497);
    live[i][0] = 1;
  }
  double t0 = bench_now();
  for (long op = 0; op < OPS; op++) {
    uint64_t r = bench_rand();
    unsigned slot = (unsigned)(r % LIVE);
    free(live[slot]);
    size_t n = 16 + (r >> 32) % 497;
    live[slot] = malloc(n);
    live[slot][0] = (unsigned char)op;
  }
  double t1 = bench_now();
  bench_metric("small_churn", t1 - t0);
  for (int i = 0; i < LIVE; i++) free(live[i]);
  return 0;
}
