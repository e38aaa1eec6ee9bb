/* Best-of-several timing for the stream and printf benchmarks (the clock
 * and metric lines from bench_common.h). */
#ifndef TARN_BENCH_STDIO_H
#define TARN_BENCH_STDIO_H

#include <string.h>

#include "bench_common.h"

/* Runs `body` `reps` times and reports the fastest run: the shortest time
 * is the least disturbed by other load on a shared machine. */
static const char *bench_only;   /* run just this metric when set */
#define BENCH_BEST(name, reps, body) do { \
  if (bench_only && strcmp(bench_only, name) != 0) break; \
  double best_ = 1e30; \
  for (int rep_ = 0; rep_ < (reps); rep_++) { \
    double t0_ = bench_now(); \
    body; \
    double t1_ = bench_now() - t0_; \
    if (t1_ < best_) best_ = t1_; \
  } \
  bench_metric(name, best_); \
} while (0)

/* A sink the compiler cannot see through. */
static volatile unsigned long bench_sink;

/* A small deterministic generator. */
static uint64_t bench_state = 88172645463325252UL;
static unsigned long bench_rand(void) { return bench_xorshift(&bench_state); }

#endif
