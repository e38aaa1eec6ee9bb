/* realloc growth of one buffer to 64 MiB, as a program appending to a
 * buffer does: first in steps of 64 bytes up to 1 MiB, then by a quarter of
 * the size each time, writing the new part's first byte of every page. */
#include <stdlib.h>
#include "alloc_bench.h"

enum { ROUNDS = 8 };

int main(void) {
  double t0 = bench_now();
  for (int round = 0; round < ROUNDS; round++) {
    unsigned char *buf = NULL;
    size_t size = 0;
    while (size < ((size_t)64 << 20)) {
      size_t next = size < (1 << 20) ? size + 64 : size + size / 4;
      if (next > ((size_t)64 << 20)) next = (size_t)64 << 20;
      buf = realloc(buf, next);
      for (size_t i = size; i < next; i += 4096) buf[i] = (unsigned char)i;
      buf[next - 1] = 1;
      size = next;
    }
    bench_touch(buf);
    free(buf);
  }
  double t1 = bench_now();
  bench_metric("realloc_to_64m", t1 - t0);
  return 0;
}
