/* strlen, strchr, memchr, strcmp and strcpy from 8 bytes to 1 MiB (the
 * searched byte is absent, so every call scans the whole string). */
#include "string_bench.h"

/* Times string scans, compares and copies over two buffers of equal letters, rebuilt for each
   size. The results are summed into acc and stored in bench_sink, which keeps the calls' results
   in use. The offset i & 7 varies the alignment from call to call. */
static size_t (*volatile f_strlen)(const char *) = strlen;
static char *(*volatile f_strchr)(const char *, int) = strchr;
static void *(*volatile f_memchr)(const void *, int, size_t) = memchr;
static int (*volatile f_strcmp)(const char *, const char *) = strcmp;
static char *(*volatile f_strcpy)(char *, const char *) = strcpy;

static char a_area[(1 << 20) + 4096] BENCH_ALIGNED, b_area[(1 << 20) + 4096] BENCH_ALIGNED,
    d_area[(1 << 20) + 4096] BENCH_ALIGNED;

int main(void) {
  bench_warm_up();
  /* Different offsets within a page keep the three buffers from sharing the same low address bits. */
  char *a = a_area, *b = b_area + 1024, *d = d_area + 2048;
  for (int k = 0; k < BENCH_NSIZES; k++) {
    size_t n = bench_sizes[k];
    long reps = bench_reps(n, (size_t)1 << 28);
    /* Strings of about n bytes (n - 1 to n + 6 letters) at eight alignments. */
    memset(a, 'a', n + 16);
    memset(b, 'a', n + 16);
    /* The terminator stays put while the start moves: for n = 8 it is at index 14, so offset 0
       sees 14 letters and offset 7 sees 7. */
    a[n + 6] = 0;
    b[n + 6] = 0;
    size_t acc = 0;

    double t = bench_now();
    for (long i = 0; i < reps; i++) acc += f_strlen(a + (i & 7));
    bench_size_metric("strlen", bench_size_names[k], bench_now() - t);

    t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_strchr(a + (i & 7), 'z');
    bench_size_metric("strchr", bench_size_names[k], bench_now() - t);

    t = bench_now();
    /* At offset 7 the n bytes end exactly on the terminator. */
    for (long i = 0; i < reps; i++) acc += (size_t)f_memchr(a + (i & 7), 'z', n);
    bench_size_metric("memchr", bench_size_names[k], bench_now() - t);

    t = bench_now();
    /* Equal offsets give equal strings, so the comparison runs to the terminator. */
    for (long i = 0; i < reps; i++) acc += (size_t)f_strcmp(a + (i & 7), b + (i & 7));
    bench_size_metric("strcmp", bench_size_names[k], bench_now() - t);

    t = bench_now();
    /* Unequal offsets also give unequal lengths; the comparison then ends at the shorter string's
       terminator. */
    for (long i = 0; i < reps; i++) acc += (size_t)f_strcmp(a + (i & 7), b + ((i >> 3) & 7));
    bench_size_metric("strcmp_misaligned", bench_size_names[k], bench_now() - t);

    t = bench_now();
    /* From a + 7 the copy is n - 1 letters and the terminator, n bytes in all. */
    for (long i = 0; i < reps; i++) acc += (size_t)f_strcpy(d + (i & 7), a + 7);
    bench_size_metric("strcpy", bench_size_names[k], bench_now() - t);
    bench_sink = acc;
  }
  return 0;
}
