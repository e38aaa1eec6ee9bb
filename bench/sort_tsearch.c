/* tsearch of one million distinct keys in random order, then tfind of each
 * and tdelete of each.  Each metric is the time of one pass. */
#include <search.h>
#include <stdlib.h>
#include <string.h>
#include "bench_common.h"

/* Shuffles the integers 0 to N - 1 and gives tsearch pointers into that array, so keys must stay
   allocated and unchanged until the last tdelete. Lookups follow a separate random order, while
   deletion repeats the insertion order. A failed step ends the run with its own exit code. */
enum { N = 1000000 };

static uint64_t state = 0x13198a2e03707344ULL;
static unsigned long long next_random(void) { return bench_xorshift(&state); }

static int compare_int(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  /* Yields -1, 0 or 1 without the overflow a subtraction could hit: 3 against 7 gives 0 - 1 = -1. */
  return (x > y) - (x < y);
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
  /* Indexes are drawn with replacement, so one may repeat. */
  for (int i = 0; i < N; i++) order[i] = (int)(next_random() % N);

  void *root = NULL;
  double t = bench_now();
  for (int i = 0; i < N; i++)
    if (!tsearch(&keys[i], &root, compare_int)) return 2;
  bench_metric("insert", bench_now() - t);

  t = bench_now();
  for (int i = 0; i < N; i++)
    if (!tfind(&keys[order[i]], &root, compare_int)) return 3;
  bench_metric("find", bench_now() - t);

  t = bench_now();
  for (int i = 0; i < N; i++)
    if (!tdelete(&keys[i], &root, compare_int)) return 4;
  bench_metric("delete", bench_now() - t);
  /* tdelete stores null through &root once the last node is gone. */
  if (root) return 5;

  free(order);
  free(keys);
  return 0;
}
