/* Stream throughput: getc/putc loops over 100 MB, fgets over a file of
 * short lines, fwrite of many 16-byte records, fread of a large file. */
#include <stdio.h>
#include <stdlib.h>
#include "stdio_bench.h"

#define BIG (100L << 20)

int main(void) {
  char path[64] = "/tmp/tarn_bench_stdio_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);

  /* putc of 100 MB. */
  FILE *f = fopen(path, "w");
  double t = bench_now();
  for (long i = 0; i < BIG; i++) putc((int)(i & 127), f);
  fclose(f);
  bench_metric("putc_100MB", bench_now() - t);

  /* getc of the same 100 MB. */
  f = fopen(path, "r");
  unsigned long sum = 0;
  int c;
  t = bench_now();
  while ((c = getc(f)) != EOF) sum += (unsigned)c;
  fclose(f);
  bench_metric("getc_100MB", bench_now() - t);
  bench_sink = sum;

  /* fread of the large file in 64 KiB pieces. */
  static char chunk[65536];
  f = fopen(path, "r");
  t = bench_now();
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) sum += (unsigned char)chunk[n - 1];
  fclose(f);
  bench_metric("fread_100MB", bench_now() - t);
  bench_sink = sum;

  /* fwrite of 4 million 16-byte records (64 MB). */
  char rec[16];
  memset(rec, 'r', sizeof rec);
  f = fopen(path, "w");
  t = bench_now();
  for (long i = 0; i < 4000000; i++) {
    rec[0] = (char)i;
    fwrite(rec, sizeof rec, 1, f);
  }
  fclose(f);
  bench_metric("fwrite_16B_records", bench_now() - t);

  /* fgets over 3 million short lines (2 to 40 bytes). */
  f = fopen(path, "w");
  static char line[64];
  for (long i = 0; i < 3000000; i++) {
    int len = 1 + (int)(bench_rand() % 40);
    memset(line, 'a' + (int)(i % 26), (size_t)len);
    line[len] = '\n';
    fwrite(line, 1, (size_t)len + 1, f);
  }
  fclose(f);
  f = fopen(path, "r");
  t = bench_now();
  while (fgets(line, sizeof line, f)) sum += (unsigned char)line[0];
  fclose(f);
  bench_metric("fgets_short_lines", bench_now() - t);
  bench_sink = sum;

  unlink(path);
  return 0;
}
