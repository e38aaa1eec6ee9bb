/* Mixed sizes up to 64 KiB: 4,000 live blocks whose sizes are spread evenly
 * over the powers of two from 16 bytes to 64 KiB (so small blocks are
 * common and large ones regular), 2 million free-and-allocate operations,
 * each new block written at its start and end. */
#include <stdlib.h>
#include "alloc_bench.h"

enum { LIVE = 4000, OPS = 2000000 };
static unsigned char *live[LIVE];
static size_t sizes[LIVE];

static size_t pick(uint64_t r) {
  unsigned shift = 4 + (unsigned)(r % 13);     /* 16 .. 64 KiB */
  size_t base = (size_t)1 << shift;
  return base + (size_t)((r >> 8) % base);
}

int main(void) {
  for (int i = 0; i < LIVE; i++) {
    sizes[i] = pick(bench_rand()) ;
    if (sizes[i] > 65536) sizes[i] = 65536;
    live[i] = malloc(sizes[i]);
    live[i][0] = 1;
  }
  double t0 = bench_now();
  for (long op = 0; op < OPS; op++) {
    uint64_t r = bench_rand();
    unsigned slot = (unsigned)((r >> 40) % LIVE);
    free(live[slot]);
    size_t n = pick(r);
    if (n > 65536) n = 65536;
    live[slot] = malloc(n);
    live[slot][0] = (unsigned char)op;
    live[slot][n - 1] = (unsigned char)op;
    sizes[slot] = n;
  }
  double t1 = bench_now();
  bench_metric("mixed_64k", t1 - t0);
  for (int i = 0; i < LIVE; i++) free(live[i]);
  return 0;
}
