/* Fragmentation with sizes drawn at random (peak RSS is the figure): 200 MB
 * of blocks of 8 to 120 bytes, every other one freed in allocation order,
 * then 100 MB of larger blocks (256 to 4096 bytes). */
#include <stdlib.h>
#include <string.h>
#include "alloc_bench.h"

#define SMALL_TOTAL (200UL << 20)
#define LARGE_TOTAL (100UL << 20)

int main(void) {
  size_t count = 0, bytes = 0, cap = 1 << 20;
  unsigned char **blocks = malloc(cap * sizeof *blocks);
  double t0 = bench_now();
  while (bytes < SMALL_TOTAL) {
    if (count == cap) {
      cap *= 2;
      blocks = realloc(blocks, cap * sizeof *blocks);
    }
    size_t n = 8 + bench_rand() % 113;
    unsigned char *p = malloc(n);
    memset(p, (int)count, n);
    blocks[count++] = p;
    bytes += n;
  }
  for (size_t i = 1; i < count; i += 2) free(blocks[i]);
  size_t large = 0;
  while (large < LARGE_TOTAL) {
    size_t n = 256 + bench_rand() % 3841;
    unsigned char *p = malloc(n);
    memset(p, 1, n);
    bench_touch(p);
    large += n;
  }
  double t1 = bench_now();
  bench_metric("fragment_mixed", t1 - t0);
  return 0;
}
