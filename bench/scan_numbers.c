/* Number scanning: strtod on random shortest round-trip strings and on
 * 800-digit inputs, strtol on random decimal and hexadecimal strings, and
 * sscanf("%d %lf %s"). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "stdio_bench.h"

/* Times number parsing on strings built outside the measured spans. The texts array is refilled
   for each kind of input, so each filling loop must stay directly ahead of the timing that reads
   it. Parsed values feed one sum, stored in bench_sink at the end so that the calls are kept. */
#define COUNT 4096

static char texts[COUNT][32];
static char *longs[64];

static double random_double(void) {
  for (;;) {
    unsigned long b = bench_rand();
    double d;
    memcpy(&d, &b, sizeof d);
    /* NaN differs from itself, and infinity minus itself is NaN, so only finite values get out. */
    if (d == d && d - d == 0) return d;
  }
}

int main(void) {
  /* Shortest round-trip forms of random doubles. */
  for (int i = 0; i < COUNT; i++) {
    double d = random_double();
    /* Stops at the first precision that reads back exactly: 0.5 needs one digit, and 17 are enough
       for any double. */
    for (int p = 1; p <= 17; p++) {
      snprintf(texts[i], sizeof texts[i], "%.*g", p, d);
      if (strtod(texts[i], NULL) == d) break;
    }
  }
  double t = bench_now();
  unsigned long sum = 0;
  for (int r = 0; r < 100; r++)
    for (int i = 0; i < COUNT; i++) {
      double d = strtod(texts[i], NULL);
      unsigned long b;
      /* Adding the bit patterns as integers merely wraps, where a sum of doubles could reach
         infinity. */
      memcpy(&b, &d, sizeof b);
      sum += b;
    }
  bench_metric("strtod_shortest", bench_now() - t);

  for (int i = 0; i < 64; i++) {
    /* One digit, the point, 799 more digits, an exponent of up to five characters and the
       terminator take 807 bytes. */
    char *s = longs[i] = malloc(820);
    int n = 0;
    s[n++] = (char)('1' + bench_rand() % 9);
    s[n++] = '.';
    for (int k = 0; k < 799; k++) s[n++] = (char)('0' + bench_rand() % 10);
    /* Exponents from -300 to 299 keep the value within the range of a normal double. */
    n += sprintf(s + n, "e%d", (int)(bench_rand() % 600) - 300);
    s[n] = 0;
  }
  t = bench_now();
  for (int r = 0; r < 200; r++)
    for (int i = 0; i < 64; i++) {
      double d = strtod(longs[i], NULL);
      unsigned long b;
      memcpy(&b, &d, sizeof b);
      sum += b;
    }
  bench_metric("strtod_800_digits", bench_now() - t);

  for (int i = 0; i < COUNT; i++) {
    /* The random shift varies the length, and the later v >> 1 keeps the number below 2^63, so
       strtol never clamps it. */
    unsigned long v = bench_rand() >> (bench_rand() % 60);
    snprintf(texts[i], sizeof texts[i], (i & 1) ? "-%lu" : "%lu", v >> 1);
  }
  t = bench_now();
  for (int r = 0; r < 300; r++)
    for (int i = 0; i < COUNT; i++) sum += (unsigned long)strtol(texts[i], NULL, 10);
  bench_metric("strtol_decimal", bench_now() - t);

  /* These may use all 64 bits, which is why strtoul reads them. */
  for (int i = 0; i < COUNT; i++) snprintf(texts[i], sizeof texts[i], "0x%lx", bench_rand() >> (bench_rand() % 60));
  t = bench_now();
  for (int r = 0; r < 300; r++)
    for (int i = 0; i < COUNT; i++) sum += strtoul(texts[i], NULL, 16);
  bench_metric("strtol_hex", bench_now() - t);

  for (int i = 0; i < COUNT; i++)
    snprintf(texts[i], sizeof texts[i], "%d %.6g w%lx", (int)(bench_rand() % 100000), random_double() * 1e-300,
             bench_rand() % 100000);
  t = bench_now();
  for (int r = 0; r < 50; r++)
    for (int i = 0; i < COUNT; i++) {
      int a;
      double d;
      char w[32];
      /* The width 31 leaves room for the terminator in w. */
      if (sscanf(texts[i], "%d %lf %31s", &a, &d, w) == 3) sum += (unsigned long)a + (unsigned long)w[1];
    }
  bench_metric("sscanf_int_double_string", bench_now() - t);
  bench_sink = sum;
  return 0;
}
