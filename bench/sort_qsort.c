/* qsort of one million random ints, of one million random 40-byte records,
 * and of the same inputs already sorted.  Each metric is the time of one
 * sort of freshly generated input. */
#include <stdlib.h>
#include <string.h>
#include "bench_common.h"

/* Sorts a million ints and a million records, each first in random order and then once more on the
   result, so the sorted case depends on the random one having run on the same array. Filling and
   checking lie outside the timed spans. The exit status is 1 for a failed allocation, 2 for
   misordered ints and 3 for bad records. */
enum { N = 1000000 };

struct record {
  unsigned long key;
  unsigned long payload[4];
};

static uint64_t state = 0x243f6a8885a308d3ULL;
static unsigned long long next_random(void) { return bench_xorshift(&state); }

static int compare_int(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  /* Yields -1, 0 or 1 without the overflow that x - y could cause. */
  return (x > y) - (x < y);
}

static int compare_record(const void *a, const void *b) {
  unsigned long x = ((const struct record *)a)->key, y = ((const struct record *)b)->key;
  return (x > y) - (x < y);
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

  /* Shifting by 33 leaves 31 bits, so the ints are not negative. */
  for (int i = 0; i < N; i++) ints[i] = (int)(next_random() >> 33);
  double t = bench_now();
  qsort(ints, N, sizeof(int), compare_int);
  bench_metric("int_random", bench_now() - t);
  if (!check_sorted_ints(ints)) return 2;

  t = bench_now();
  qsort(ints, N, sizeof(int), compare_int);
  bench_metric("int_sorted", bench_now() - t);
  if (!check_sorted_ints(ints)) return 2;

  for (int i = 0; i < N; i++) {
    records[i].key = next_random();
    /* The payload follows from the key (10 gives 10, 11, 12, 13), which lets the final check
       notice a record whose last word was separated from its key. */
    for (int j = 0; j < 4; j++) records[i].payload[j] = records[i].key + (unsigned long)j;
  }
  t = bench_now();
  qsort(records, N, sizeof(struct record), compare_record);
  bench_metric("rec40_random", bench_now() - t);

  t = bench_now();
  qsort(records, N, sizeof(struct record), compare_record);
  bench_metric("rec40_sorted", bench_now() - t);
  for (int i = 1; i < N; i++)
    if (records[i - 1].key > records[i].key || records[i].payload[3] != records[i].key + 3) return 3;

  free(records);
  free(ints);
  return 0;
}
