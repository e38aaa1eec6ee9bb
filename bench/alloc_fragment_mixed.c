/* Fragmentation with sizes drawn at random (peak RSS is the figure): 200 MB
 * of blocks of 8 to 120 bytes, every other one freed in allocation order,
 * then 100 MB of larger blocks (256 to 4096 bytes). */
#include "alloc_bench.h"

int main(void) {
  bench_fragment("fragment_mixed", 1);
  return 0;
}
