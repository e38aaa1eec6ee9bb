/* Shared pieces of the multibyte and iconv benchmarks: sample text and
 * switching to UTF-8 text (timing and metrics from bench_common.h). */
#ifndef MB_BENCH_H
#define MB_BENCH_H

#include <string.h>

#include "bench_common.h"

#include <locale.h>
static int use_utf8_text(void) { return setlocale(LC_CTYPE, "C.UTF-8") != 0; }

/* Mixed UTF-8: mostly ASCII words with Latin, Greek, Cyrillic, CJK and a
 * few four-byte characters, as in multilingual prose. */
static const char mixed_sample[] =
  "The caf\xC3\xA9 on Stra\xC3\x9F" "e 12 serves cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e. "
  "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5! "
  "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80. "
  "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x80\x82 "
  "Price: 5\xE2\x82\xAC or \xC2\xA3" "4, smile \xF0\x9F\x98\x80 and go on reading plain text here.\n";

/* Latin-1: French and German prose. */
static const char latin1_sample[] =
  "L'\xE9t\xE9 dernier, nous sommes all\xE9s \xE0 la for\xEAt pr\xE8s du ch\xE2teau; "
  "M\xFCller a\xDF s\xFC\xDF" "e Br\xF6tchen und trank Kaffee. Na\xEFve fa\xE7" "ade, d\xE9j\xE0 vu.\n";

static void fill(char *buf, size_t n, const char *sample) {
  size_t len = strlen(sample), off = 0;
  while (off + len < n) {
    memcpy(buf + off, sample, len);
    off += len;
  }
  buf[off] = 0;
}

#endif
