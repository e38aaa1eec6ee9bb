/* Shared by the thread benchmarks: timing and output without stdio. */
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

static double bench_now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void bench_put(const char *s) { syscall(SYS_write, 1, s, strlen(s)); }

/* Prints "metric NAME SECONDS". */
static void bench_metric(const char *name, double seconds) {
  char buf[96];
  int n = 0;
  const char *head = "metric ";
  while (*head) buf[n++] = *head++;
  while (*name && n < 60) buf[n++] = *name++;
  buf[n++] = ' ';
  long whole = (long)seconds;
  long frac = (long)((seconds - (double)whole) * 1e9);
  char tmp[24];
  int k = 0;
  do { tmp[k++] = (char)('0' + whole % 10); whole /= 10; } while (whole);
  while (k) buf[n++] = tmp[--k];
  buf[n++] = '.';
  for (long d = 100000000; d; d /= 10) buf[n++] = (char)('0' + (frac / d) % 10);
  buf[n++] = '\n';
  buf[n] = 0;
  bench_put(buf);
}
