/* Timing and metric output for the stream and printf benchmarks (raw
 * writes, so the figures never depend on the code being measured). */
#ifndef TARN_BENCH_STDIO_H
#define TARN_BENCH_STDIO_H

#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static double bench_now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void bench_metric(const char *name, double seconds) {
  char buf[128];
  int n = 0;
  const char *p = "metric ";
  while (*p) buf[n++] = *p++;
  while (*name) buf[n++] = *name++;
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
static unsigned long bench_state = 88172645463325252UL;
static unsigned long bench_rand(void) {
  bench_state ^= bench_state << 13;
  bench_state ^= bench_state >> 7;
  bench_state ^= bench_state << 17;
  return bench_state;
}

#endif
