/* Shared helpers of the string benchmarks: a monotonic clock through the
 * raw system call, metric lines written without stdio, and sizes. */
#include <stddef.h>
#include <string.h>
#include <unistd.h>

struct bench_time { long sec, nsec; };

static double bench_now(void) {
  struct bench_time t;
  syscall(228 /* clock_gettime */, 1 /* CLOCK_MONOTONIC */, &t);
  return (double)t.sec + (double)t.nsec * 1e-9;
}

static void bench_write(const char *s, size_t n) {
  while (n) {
    long r = syscall(1 /* write */, 1, s, n);
    if (r <= 0) return;
    s += r; n -= (size_t)r;
  }
}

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
static void bench_metric(const char *name, const char *size, double seconds) {
  char buf[128];
  size_t n = 0;
  const char *parts[] = {"metric ", name, "_", size, " "};
  for (int i = 0; i < 5; i++) for (const char *p = parts[i]; *p; p++) buf[n++] = *p;
  long us = (long)(seconds * 1e6 + 0.5);
  char digits[24]; int k = 0;
  do { digits[k++] = (char)('0' + us % 10); us /= 10; } while (us || k < 7);
  while (k > 6) buf[n++] = digits[--k];
  buf[n++] = '.';
  while (k > 0) buf[n++] = digits[--k];
  buf[n++] = '\n';
  bench_write(buf, n);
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
