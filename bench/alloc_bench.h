/* Shared bits of the allocator benchmarks: a random-number generator and
 * the fragmentation run (timing and metrics from bench_common.h). */
#ifndef ALLOC_BENCH_H
#define ALLOC_BENCH_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "bench_common.h"

static uint64_t bench_rng = 0x2545f4914f6cdd1dULL;
static inline uint64_t bench_rand(void) { return bench_xorshift(&bench_rng); }

/* Keeps the compiler from dropping stores into blocks. */
static inline void bench_touch(void *p) { __asm__ volatile("" : : "r"(p) : "memory"); }

/* Fragmentation: 200 MB of small blocks, every other one freed in
 * allocation order, then 100 MB of larger blocks (256 to 4096 bytes); the
 * small sizes are 48-byte nodes alternating with 8- to 40-byte strings, or
 * with `mixed`, 8 to 120 bytes at random. */
static inline void bench_fragment(const char *name, int mixed) {
  const size_t small_total = 200UL << 20, large_total = 100UL << 20;
  size_t count = 0, bytes = 0, cap = 1 << 20;
  unsigned char **blocks = malloc(cap * sizeof *blocks);
  double t0 = bench_now();
  while (bytes < small_total) {
    if (count == cap) {
      cap *= 2;
      blocks = realloc(blocks, cap * sizeof *blocks);
    }
    size_t n = mixed ? 8 + bench_rand() % 113 : (count & 1) ? 8 + bench_rand() % 33 : 48;
    unsigned char *p = malloc(n);
    memset(p, (int)count, n);
    blocks[count++] = p;
    bytes += n;
  }
  for (size_t i = 1; i < count; i += 2) free(blocks[i]);
  size_t large = 0;
  while (large < large_total) {
    size_t n = 256 + bench_rand() % 3841;
    unsigned char *p = malloc(n);
    memset(p, 1, n);
    bench_touch(p);
    large += n;
  }
  double t1 = bench_now();
  bench_metric(name, t1 - t0);
}

#endif
