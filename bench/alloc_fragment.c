/* Fragmentation (peak RSS is the figure): 200 MB of small blocks, as a
 * program building records allocates them (a 48-byte node, then its
 * string of 8 to 40 bytes, then the next node ...), then every other block
 * freed (the strings), then 100 MB of larger blocks (256 to 4096 bytes). */
#include "alloc_bench.h"

int main(void) {
  bench_fragment("fragment", 0);
  return 0;
}
