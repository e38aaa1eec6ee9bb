/* tsearch of one million distinct keys in random order, then tfind of each
 * and tdelete of each.  Each metric is the time of one pass. */
#include <search.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <time.h>

enum { N = 1000000 };

static unsigned long long state = 0x13198a2e03707344ULL;
static unsigned long long next_random(void) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

static int compare_int(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

static void put(const char *s) { syscall(SYS_write, 1, s, strlen(s)); }

static void metric(const char *name, double seconds) {
  char buf[96];
  int n = 0;
  for (const char *p = "metric "; *p; p++) buf[n++] = *p;
  for (const char *p = name; *p; p++) buf[n++] = *p;
  buf[n++] = ' ';
  long whole = (long)seconds, frac = (long)((seconds - (double)whole) * 1e9);
  char tmp[24];
  int k = 0;
  do { tmp[k++] = (char)('0' + whole % 10); whole /= 10; } while (whole);
  while (k) buf[n++] = tmp[--k];
  buf[n++] = '.';
  for (long d = 100000000; d; d /= 10) buf[n++] = (char)('0' + (frac / d) % 10);
  buf[n++] = '\n';
  buf[n] = 0;
  put(buf);
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(void) {
  int *keys = malloc(N * sizeof(int));
  int *order = malloc(N * sizeof(int));
  if (!keys || !order) return 1;
  for (int i = 0; i < N; i++) keys[i] = i;
  for (int i = N - 1; i > 0; i--) {
    int j = (int)(next_random() % (unsigned long long)(i + 1));
    int t = keys[i]; keys[i] = keys[j]; keys[j] = t;
  }
  for (int i = 0; i < N; i++) order[i] = (int)(next_random() % N);

  void *root = NULL;
  double t = now();
  for (int i = 0; i < N; i++)
    if (!tsearch(&keys[i], &root, compare_int)) return 2;
  metric("insert", now() - t);

  t = now();
  for (int i = 0; i < N; i++)
    if (!tfind(&keys[order[i]], &root, compare_int)) return 3;
  metric("find", now() - t);

  t = now();
  for (int i = 0; i < N; i++)
    if (!tdelete(&keys[i], &root, compare_int)) return 4;
  metric("delete", now() - t);
  if (root) return 5;

  free(order);
  free(keys);
  return 0;
}
