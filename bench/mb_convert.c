/* mbstowcs and wcstombs over 1 MB of ASCII and of mixed UTF-8 text. */
#include <stdlib.h>
#include <wchar.h>

#include "mb_bench.h"

/* Times both directions of the multibyte conversion on the same text, then compares the round trip
   with the source. The locale must be UTF-8 before the first run, so main stops if it cannot be
   set. */
enum { BYTES = 1 << 20, ROUNDS = 20 };
static char text[BYTES + 64], back[BYTES * 2];
static wchar_t wide[BYTES + 64];

static void run(const char *name_to_wide, const char *name_to_mb, const char *sample) {
  fill(text, BYTES, sample);
  size_t n = 0;
  double t0 = bench_now();
  /* The terminator fits too, as fill keeps text shorter than BYTES; wcstombs relies on it to find
     the end of wide. */
  for (int r = 0; r < ROUNDS; r++) n += mbstowcs(wide, text, BYTES + 64);
  double t1 = bench_now();
  for (int r = 0; r < ROUNDS; r++) n += wcstombs(back, wide, sizeof back);
  double t2 = bench_now();
  if (n == 0 || memcmp(back, text, strlen(text))) bench_put("conversion failed\n");
  bench_metric(name_to_wide, t1 - t0);
  bench_metric(name_to_mb, t2 - t1);
}

int main(void) {
  if (!use_utf8_text()) { bench_put("no UTF-8 locale\n"); return 1; }
  run("mbstowcs_ascii", "wcstombs_ascii", "plain ASCII text of a log line, 0123456789 and more words here.\n");
  run("mbstowcs_mixed", "wcstombs_mixed", mixed_sample);
  return 0;
}
