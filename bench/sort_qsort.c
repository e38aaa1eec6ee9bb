/* qsort of one million random ints, of one million random 40-byte records,
 * and of the same inputs already sorted.  Each metric is the time of one
 * sort of freshly generated input. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <time.h>

enum { N = 1000000 };

struct record {
  unsigned long key;
  unsigned long payload[4];
};

static unsigned long long state = 0x243f6a8885a308d3ULL;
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

static int compare_record(const void *a, const void *b) {
  unsigned long x = ((const struct record *)a)->key, y = ((const struct record *)b)->key;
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

static int check_sorted_ints(const int *a) {
  for (int i = 1; i < N; i++)
    if (a[i - 1] > a[i]) return 0;
  return 1;
}

int main(void) {
  int *ints = malloc(N * sizeof(int));
  struct record *records = malloc(N * sizeof(struct record));
  if (!ints || !records) return 1;

  for (int i = 0; i < N; i++) ints[i] = (int)(next_random() >> 33);
  double t = now();
  qsort(ints, N, sizeof(int), compare_int);
  metric("int_random", now() - t);
  if (!check_sorted_ints(ints)) return 2;

  t = now();
  qsort(ints, N, sizeof(int), compare_int);
  metric("int_sorted", now() - t);
  if (!check_sorted_ints(ints)) return 2;

  for (int i = 0; i < N; i++) {
    records[i].key = next_random();
    for (int j = 0; j < 4; j++) records[i].payload[j] = records[i].key + (unsigned long)j;
  }
  t = now();
  qsort(records, N, sizeof(struct record), compare_record);
  metric("rec40_random", now() - t);

  t = now();
  qsort(records, N, sizeof(struct record), compare_record);
  metric("rec40_sorted", now() - t);
  for (int i = 1; i < N; i++)
    if (records[i - 1].key > records[i].key || records[i].payload[3] != records[i].key + 3) return 3;

  free(records);
  free(ints);
  return 0;
}
