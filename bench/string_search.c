/* strstr with short (8-byte) and long (64-byte) needles on text from 8
 * bytes to 1 MiB, memmem likewise, and the adversarial case: the needle
 * "aaa...ab" in a haystack of 'a's, whose time must grow linearly, a
 * haystack of near misses, and a needle whose only odd byte is in the
 * middle. */
#define _GNU_SOURCE
#include "string_bench.h"

static char *(*volatile f_strstr)(const char *, const char *) = strstr;
static void *(*volatile f_memmem)(const void *, size_t, const void *, size_t) = memmem;

static char hay[(1 << 20) + 64] BENCH_ALIGNED;
static char needle_short[] = "qzxwvjpk";
static char needle_long[65];

int main(void) {
  bench_warm_up();
  /* Pseudo-random lower-case text; the needles do not occur in it. */
  unsigned x = 1;
  for (size_t i = 0; i < sizeof hay - 1; i++) {
    x = x * 1103515245u + 12345u;
    hay[i] = (char)('a' + (x >> 16) % 26);
  }
  for (int i = 0; i < 64; i++) needle_long[i] = (char)('a' + (i * 7) % 26);
  needle_long[63] = '!';
  size_t acc = 0;
  for (int k = 0; k < BENCH_NSIZES; k++) {
    size_t n = bench_sizes[k];
    long reps = bench_reps(n, (size_t)1 << 26);
    char saved = hay[n];
    hay[n] = 0;
    double t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_strstr(hay, needle_short);
    bench_size_metric("strstr_short", bench_size_names[k], bench_now() - t);
    t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_strstr(hay, needle_long);
    bench_size_metric("strstr_long", bench_size_names[k], bench_now() - t);
    t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_memmem(hay, n, needle_long, 64);
    bench_size_metric("memmem_long", bench_size_names[k], bench_now() - t);
    hay[n] = saved;
  }
  /* Adversarial input at three haystack sizes (needle of 32 or 256 bytes). */
  static char as[(1 << 20) + 1] BENCH_ALIGNED, an[257];
  memset(as, 'a', 1 << 20);
  static const size_t sizes[] = {4096, 65536, 1 << 20};
  static const char *const names[] = {"4k", "64k", "1m"};
  for (int nl = 32; nl <= 256; nl *= 8) {
    memset(an, 'a', (size_t)nl - 1);
    an[nl - 1] = 'b';
    an[nl] = 0;
    for (int k = 0; k < 3; k++) {
      long reps = bench_reps(sizes[k], (size_t)1 << 26);
      as[sizes[k]] = 0;
      double t = bench_now();
      for (long i = 0; i < reps; i++) acc += (size_t)f_strstr(as, an);
      bench_size_metric(nl == 32 ? "strstr_adversarial32" : "strstr_adversarial256", names[k], bench_now() - t);
      t = bench_now();
      for (long i = 0; i < reps; i++) acc += (size_t)f_memmem(as, sizes[k], an, (size_t)nl);
      bench_size_metric(nl == 32 ? "memmem_adversarial32" : "memmem_adversarial256", names[k], bench_now() - t);
      as[sizes[k]] = 'a';
    }
  }
  /* Near misses everywhere: runs of 30 'a's and a 'b' against a needle of
   * 31 'a's and a 'b' (its last byte occurs all the time). */
  for (size_t i = 0; i < (1 << 20); i++) as[i] = (char)(i % 31 == 30 ? 'b' : 'a');
  memset(an, 'a', 31);
  an[31] = 'b';
  an[32] = 0;
  for (int k = 0; k < 3; k++) {
    long reps = bench_reps(sizes[k], (size_t)1 << 26);
    char saved = as[sizes[k]];
    as[sizes[k]] = 0;
    double t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_strstr(as, an);
    bench_size_metric("strstr_nearmiss", names[k], bench_now() - t);
    t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_memmem(as, sizes[k], an, 32);
    bench_size_metric("memmem_nearmiss", names[k], bench_now() - t);
    as[sizes[k]] = saved;
  }
  /* The needle's first and last bytes everywhere, its one odd byte in the
   * middle: "aaa...abaaa...a" in "aaa...a". */
  memset(as, 'a', 1 << 20);
  memset(an, 'a', 32);
  an[15] = 'b';
  an[32] = 0;
  for (int k = 0; k < 3; k++) {
    long reps = bench_reps(sizes[k], (size_t)1 << 26);
    as[sizes[k]] = 0;
    double t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_strstr(as, an);
    bench_size_metric("strstr_midmiss", names[k], bench_now() - t);
    t = bench_now();
    for (long i = 0; i < reps; i++) acc += (size_t)f_memmem(as, sizes[k], an, 32);
    bench_size_metric("memmem_midmiss", names[k], bench_now() - t);
    as[sizes[k]] = 'a';
  }
  bench_sink = acc;
  return 0;
}
