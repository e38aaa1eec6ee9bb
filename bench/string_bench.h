/* Shared helpers of the string benchmarks: a warm-up, metric lines per
 * size, and the sizes (the clock and the line output are bench_common.h's). */
#include <stddef.h>
#include <string.h>
#include <unistd.h>
#include "bench_common.h"

/* Keeps the processor busy for a fifth of a second before anything is
 * timed.  Without it the first metric of a run includes the clock's ramp
 * after start-up, and the build that starts faster (tarn's, being its own
 * loader) begins its first measurement earlier in that ramp. */
static void bench_warm_up(void) {
  double t0 = bench_now();
  while (bench_now() - t0 < 0.2) {
  }
}

/* "metric <name>_<size> <seconds>" */
static void bench_size_metric(const char *name, const char *size, double seconds) {
  char full[96];
  size_t n = 0;
  for (const char *p = name; *p && n < 60; p++) full[n++] = *p;
  full[n++] = '_';
  for (const char *p = size; *p && n < 90; p++) full[n++] = *p;
  full[n] = 0;
  bench_metric(full, seconds);
}

static const size_t bench_sizes[] = {8, 64, 512, 4096, 32768, 262144, 1048576};
static const char *const bench_size_names[] = {"8", "64", "512", "4k", "32k", "256k", "1m"};
#define BENCH_NSIZES 7

/* Calls for a size: enough to move about `total` bytes, at least 64. */
static long bench_reps(size_t size, size_t total) {
  long r = (long)(total / size);
  return r < 64 ? 64 : r;
}

/* Buffers are page-aligned in both builds and used at fixed offsets that
 * differ between source and destination, so that the two copies of a
 * benchmark see the same cache-line splits and no false store-to-load
 * dependencies from addresses 4096 bytes apart: otherwise where the linker
 * happens to place each build's arrays decides part of the ratio. */
#define BENCH_ALIGNED __attribute__((aligned(4096)))

/* The functions are called through volatile pointers so that the compiler
 * cannot expand them inline against either library. */
static volatile size_t bench_sink;
