/* Stream throughput: getc/putc loops over 100 MB, fgets over a file of
 * short lines, fwrite of many 16-byte records, fread of a large file.
 * Output goes to /dev/null, so that the figures are the stream layer's and
 * not the page cache's; input comes from a file in the page cache.  Each
 * figure is the best of a few runs. */
#include <stdio.h>
#include <stdlib.h>
#include "stdio_bench.h"

#define BIG (100L << 20)

int main(int argc, char **argv) {
  if (argc > 1) bench_only = argv[1];
  char path[64] = "/tmp/tarn_bench_stdio_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  unsigned long sum = 0;

  BENCH_BEST("putc_100MB", 3, {
    FILE *f = fopen("/dev/null", "w");
    for (long i = 0; i < BIG; i++) putc((int)(i & 127), f);
    fclose(f);
  });

  /* The 100 MB input file. */
  static char block[65536];
  for (int i = 0; i < (int)sizeof block; i++) block[i] = (char)(i * 7 + 1);
  FILE *w = fopen(path, "w");
  for (long i = 0; i < BIG / (long)sizeof block; i++) fwrite(block, 1, sizeof block, w);
  fclose(w);

  BENCH_BEST("getc_100MB", 3, {
    FILE *f = fopen(path, "r");
    int c;
    while ((c = getc(f)) != EOF) sum += (unsigned)c;
    fclose(f);
  });

  static char chunk[65536];
  BENCH_BEST("fread_100MB", 5, {
    FILE *f = fopen(path, "r");
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) sum += (unsigned char)chunk[n - 1];
    fclose(f);
  });

  char rec[16];
  memset(rec, 'r', sizeof rec);
  BENCH_BEST("fwrite_16B_records", 3, {
    FILE *f = fopen("/dev/null", "w");
    for (long i = 0; i < 4000000; i++) {
      rec[0] = (char)i;
      fwrite(rec, sizeof rec, 1, f);
    }
    fclose(f);
  });

  /* 3 million short lines of 2 to 41 bytes. */
  FILE *f = fopen(path, "w");
  static char line[64];
  for (long i = 0; i < 3000000; i++) {
    int len = 1 + (int)(bench_rand() % 40);
    memset(line, 'a' + (int)(i % 26), (size_t)len);
    line[len] = '\n';
    fwrite(line, 1, (size_t)len + 1, f);
  }
  fclose(f);
  BENCH_BEST("fgets_short_lines", 3, {
    FILE *g = fopen(path, "r");
    while (fgets(line, sizeof line, g)) sum += (unsigned char)line[0];
    fclose(g);
  });

  bench_sink = sum;
  unlink(path);
  return 0;
}
