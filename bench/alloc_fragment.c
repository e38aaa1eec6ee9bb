/* Fragmentation (peak RSS is the figure): 200 MB of small blocks, as a
 * program building records allocates them (a 48-byte node, then its
 * string of 8 to 40 bytes, then the next node ...), then every other block
 * freed (the strings), then 100 MB of larger blocks (256 to 4096 bytes). */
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
    size_t n = (count & 1) ? 8 + bench_rand() % 33 : 48;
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
  bench_metric("fragment", t1 - t0);
  return 0;
}
