/* Timing and "metric NAME SECONDS" output shared by the benchmarks.  The
 * clock is read and the lines written with raw system calls, so the figures
 * never depend on the code being measured; no stdio. */
#ifndef TARN_BENCH_COMMON_H
#define TARN_BENCH_COMMON_H

#include <stdint.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

static inline double bench_now(void) {
  struct timespec t;
  syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static inline void bench_put(const char *s) { syscall(SYS_write, 1, s, strlen(s)); }

/* Writes "metric NAME SECONDS" with nine decimals (truncated). */
static inline void bench_metric(const char *name, double seconds) {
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
  syscall(SYS_write, 1, buf, (size_t)n);
}

/* One step of a xorshift generator over *state (never zero). */
static inline uint64_t bench_xorshift(uint64_t *state) {
  uint64_t x = *state;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return *state = x;
}

#endif
