/* memcpy, memmove, memset and memcmp from 8 bytes to 1 MiB. */
#include "string_bench.h"

/* Times four block functions at each size in bench_sizes, reaching them through volatile pointers.
   One pass of the size loop runs the four in turn on the same two buffers, so memcmp first needs
   its contents made equal again after memmove and memset. */
static void *(*volatile f_memcpy)(void *, const void *, size_t) = memcpy;
static void *(*volatile f_memmove)(void *, const void *, size_t) = memmove;
static void *(*volatile f_memset)(void *, int, size_t) = memset;
static int (*volatile f_memcmp)(const void *, const void *, size_t) = memcmp;

static char src_area[(1 << 20) + 4096] BENCH_ALIGNED, dst_area[(1 << 20) + 4096] BENCH_ALIGNED;

int main(void) {
  bench_warm_up();
  f_memset(src_area, 'x', sizeof src_area);
  f_memset(dst_area, 'y', sizeof dst_area);
  char *src = src_area, *dst = dst_area + 2048;
  for (int k = 0; k < BENCH_NSIZES; k++) {
    size_t n = bench_sizes[k];
    /* 2^28 bytes per metric: 33554432 calls at 8 bytes, 256 at 1 MiB. */
    long reps = bench_reps(n, (size_t)1 << 28);
    /* Small blocks cycle through a few alignments. */
    double t = bench_now();
    /* The destination offset changes on each call and the source offset on every eighth: i = 10
       gives dst + 2 and src + 1. */
    for (long i = 0; i < reps; i++) f_memcpy(dst + (i & 7), src + ((i >> 3) & 7), n);
    bench_size_metric("memcpy", bench_size_names[k], bench_now() - t);

    t = bench_now();
    /* Both ranges lie in dst and differ by a few bytes, so larger blocks overlap, in either
       direction. */
    for (long i = 0; i < reps; i++) f_memmove(dst + (i & 7) + 1, dst + ((i >> 3) & 7), n);
    bench_size_metric("memmove", bench_size_names[k], bench_now() - t);

    t = bench_now();
    for (long i = 0; i < reps; i++) f_memset(dst + (i & 7), (int)i, n);
    bench_size_metric("memset", bench_size_names[k], bench_now() - t);

    /* The 16 spare bytes cover offsets up to 7, so memcmp finds no difference and must read all n
       bytes. */
    f_memcpy(dst, src, n + 16);
    t = bench_now();
    size_t acc = 0;
    for (long i = 0; i < reps; i++) acc += (size_t)f_memcmp(dst + (i & 7), src + (i & 7), n);
    bench_sink = acc;
    bench_size_metric("memcmp", bench_size_names[k], bench_now() - t);
  }
  return 0;
}
