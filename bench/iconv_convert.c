/* iconv from UTF-8 (mixed text) to UTF-16LE, and from Latin-1 prose to
 * UTF-8, 1 MB per call. */
#include <iconv.h>
#include <stdlib.h>

#include "mb_bench.h"

/* Times iconv over a buffer of repeated sample text, twenty conversions per metric, and exits with
   status 1 when a conversion cannot be opened, fails or leaves input unread. */
enum { BYTES = 1 << 20, ROUNDS = 20 };
/* In the conversions used here an input byte yields at most two output bytes, so four times the
   input size is ample. */
static char text[BYTES + 64], out[BYTES * 4];

static void run(const char *name, const char *to, const char *from, const char *sample) {
  fill(text, BYTES, sample);
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) { bench_put("iconv_open failed\n"); exit(1); }
  size_t total = 0;
  double t0 = bench_now();
  for (int r = 0; r < ROUNDS; r++) {
    /* iconv moves the pointers and lowers the counts, so each round sets them afresh. */
    char *ip = text, *op = out;
    size_t il = strlen(text), ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || il != 0) { bench_put("iconv failed\n"); exit(1); }
    total += sizeof out - ol;
  }
  bench_metric(name, bench_now() - t0);
  iconv_close(cd);
  if (total == 0) bench_put("no output\n");
}

int main(void) {
  run("iconv_utf8_utf16le", "UTF-16LE", "UTF-8", mixed_sample);
  run("iconv_utf8_utf16le_ascii", "UTF-16LE", "UTF-8", "plain ASCII text of a log line, 0123456789 and more words here.\n");
  run("iconv_latin1_utf8", "UTF-8", "ISO-8859-1", latin1_sample);
  return 0;
}
