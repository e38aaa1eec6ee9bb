/* printf throughput: snprintf of %d, %s, %x, %f, %.17g, %e and %Lf over
 * random values, and fprintf to a buffered file. */
#include <stdio.h>
#include <stdlib.h>
#include "stdio_bench.h"

/* Prepares random ints, doubles and long doubles once, then times one snprintf conversion after
   another over them, and finally fprintf to a temporary file. The snprintf lengths add up in sum,
   which goes to bench_sink at the end so that the calls have a use. */
#define N 1000000

static int ints[N];
static double doubles[N];
static long double longs[N / 4];
static const char *words[] = {"a", "tarn", "printf", "benchmark", "hello, world", "x", "formatted output", "ok"};

int main(int argc, char **argv) {
  if (argc > 1) bench_only = argv[1];
  for (int i = 0; i < N; i++) {
    ints[i] = (int)bench_rand();
    /* Random doubles of moderate magnitude: a random mantissa, a decimal
     * exponent from -8 to 8, either sign. */
    double m = (double)(bench_rand() >> 11) / 9007199254740992.0;
    /* The remainder is 0 to 16, so e runs from -8 to 8. For e = -3 the loop makes scale 1000 and m
       is divided by it. */
    int e = (int)(bench_rand() % 17) - 8;
    double scale = 1;
    for (int k = 0; k < (e < 0 ? -e : e); k++) scale *= 10;
    doubles[i] = (e < 0 ? m / scale : m * scale) * ((bench_rand() & 1) ? -1 : 1);
  }
  for (int i = 0; i < N / 4; i++) longs[i] = (long double)doubles[i] / 3;

  char buf[128];
  unsigned long sum = 0;
  BENCH_BEST("snprintf_d", 5, for (int i = 0; i < N; i++) sum += (unsigned)snprintf(buf, sizeof buf, "%d", ints[i]));
  /* The mask cycles through the table, which must therefore keep eight entries. */
  BENCH_BEST("snprintf_s", 5, for (int i = 0; i < N; i++) sum += (unsigned)snprintf(buf, sizeof buf, "%s", words[i & 7]));
  BENCH_BEST("snprintf_x", 5, for (int i = 0; i < N; i++) sum += (unsigned)snprintf(buf, sizeof buf, "%x", (unsigned)ints[i]));
  BENCH_BEST("snprintf_f", 3, for (int i = 0; i < N; i++) sum += (unsigned)snprintf(buf, sizeof buf, "%f", doubles[i]));
  BENCH_BEST("snprintf_.17g", 3, for (int i = 0; i < N; i++) sum += (unsigned)snprintf(buf, sizeof buf, "%.17g", doubles[i]));
  BENCH_BEST("snprintf_e", 3, for (int i = 0; i < N; i++) sum += (unsigned)snprintf(buf, sizeof buf, "%e", doubles[i]));
  BENCH_BEST("snprintf_Lf", 3, for (int i = 0; i < N / 4; i++) sum += (unsigned)snprintf(buf, sizeof buf, "%Lf", longs[i]));

  char path[64] = "/tmp/tarn_bench_printf_XXXXXX";
  /* mkstemp creates the file under a unique name; its descriptor is not needed, because the body
     below reopens the path by name. */
  int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  /* fclose belongs to the measured body, so flushing the last buffer counts. Mode "w" empties the
     file on each pass. */
  BENCH_BEST("fprintf_file", 3, {
    FILE *f = fopen(path, "w");
    for (int i = 0; i < N; i++) fprintf(f, "%d %s %x\n", ints[i], words[i & 7], (unsigned)i);
    fclose(f);
  });
  unlink(path);
  bench_sink = sum;
  return 0;
}
