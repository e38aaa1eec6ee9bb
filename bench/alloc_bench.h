/* Shared bits of the allocator benchmarks: a clock, a random-number
 * generator and the "metric NAME SECONDS" line, with no stdio. */
#ifndef ALLOC_BENCH_H
#define ALLOC_BENCH_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

static uint64_t bench_rng = 0x2545f4914f6cdd1dULL;
static inline uint64_t bench_rand(void) {
  uint64_t x = bench_rng;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return bench_rng = x;
}

static double bench_now(void) {
  struct timespec t;
  syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void bench_metric(const char *name, double seconds) {
  char buf[128];
  int n = 0;
  for (const char *p = "metric "; *p; p++) buf[n++] = *p;
  for (const char *p = name; *p && n < 90; p++) buf[n++] = *p;
  buf[n++] = ' ';
  long whole = (long)seconds, frac = (long)((seconds - (double)whole) * 1e9);
  char tmp[24];
  int k = 0;
  do { tmp[k++] = (char)('0' + whole % 10); whole /= 10; } while (whole);
  while (k) buf[n++] = tmp[--k];
  buf[n++] = '.';
  for (long d = 100000000; d; d /= 10) buf[n++] = (char)('0' + (frac / d) % 10);
  buf[n++] = '\n';
  syscall(SYS_write, 1, buf, n);
}

/* Keeps the compiler from dropping stores into blocks. */
static inline void bench_touch(void *p) { __asm__ volatile("" : : "r"(p) : "memory"); }

#endif
