/* Random input through every pair of source and target: the input ends at
 * the last byte before an inaccessible page and so does the output room, so
 * any read past the given length or write past the room faults.  Each call
 * must also account for every byte: consumed input plus what is left equals
 * what was given, and the output pointer moves by exactly the room used. */
#include <errno.h>
#include <iconv.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>
#include <bits/syscall.h>

#include "check.h"

static const char *const names[] = {
  "UTF-8", "WCHAR_T", "UCS-2BE", "UCS-2LE", "UTF-16BE", "UTF-16LE", "UCS-4BE", "UCS-4LE", "ASCII", "UTF-16",
  "UTF-32", "UCS-2", "EUC-JP", "SHIFT_JIS", "ISO-2022-JP", "GB18030", "GBK", "GB2312", "BIG5", "EUC-KR",
  "ISO-8859-1", "ISO-8859-7", "ISO-8859-11", "CP1252", "CP1255", "KOI8-U", "CP437", "IBM1047"};
enum { NAMES = sizeof names / sizeof names[0], PAGE = 4096 };

static uint64_t rng = 0x2545F4914F6CDD1Dull;
static unsigned next_rand(unsigned n) {
  rng ^= rng << 13, rng ^= rng >> 7, rng ^= rng << 17;
  return (unsigned)(rng % n);
}

/* A page followed by an inaccessible one. */
static unsigned char *guarded(void) {
  char *m = (char *)syscall(SYS_mmap, 0, 2 * PAGE, 3, 0x22, -1, 0);
  if (m == (char *)-1 || syscall(SYS_mprotect, m + PAGE, PAGE, 0) != 0) return 0;
  return (unsigned char *)m;
}

int main(void) {
  unsigned char *inpage = guarded(), *outpage = guarded();
  if (!inpage || !outpage) CHECK_SKIP("mmap failed");
  int bad = 0;
  for (int s = 0; s < NAMES; s++)
    for (int t = 0; t < NAMES; t++) {
      iconv_t cd = iconv_open(names[t], names[s]);
      if (cd == (iconv_t)-1) continue; /* targets that cannot be produced */
      for (int round = 0; round < 40; round++) {
        size_t len = 1 + next_rand(64);
        unsigned char *in = inpage + PAGE - len;
        /* Mostly text-like bytes with escapes and high bytes mixed in. */
        for (size_t i = 0; i < len; i++) {
          unsigned r = next_rand(10);
          in[i] = (unsigned char)(r < 4 ? 0x20 + next_rand(0x5F) : r == 4 ? 0x1B : r == 5 ? "($BJI@"[next_rand(6)] : next_rand(256));
        }
        char *ip = (char *)in;
        size_t il = len;
        while (il) {
          size_t room = 1 + next_rand(24);
          char *op = (char *)outpage + PAGE - room, *op0 = op, *ip0 = ip;
          size_t ol = room, il0 = il;
          errno = 0;
          size_t r = iconv(cd, &ip, &il, &op, &ol);
          int e = r == (size_t)-1 ? errno : 0;
          if ((size_t)(ip - ip0) != il0 - il || (size_t)(op - op0) != room - ol || ol > room || il > il0) bad++;
          if (r != (size_t)-1) break;
          if (e == E2BIG) {
            if (op == op0 && room >= 24) bad++;
            continue;
          }
          if (e != EILSEQ && e != EINVAL) { bad++; break; }
          if (e == EINVAL) break;
          ip++, il--; /* skip the offending byte */
        }
        iconv(cd, NULL, NULL, NULL, NULL);
      }
      iconv_close(cd);
      if (bad) {
        CHECK_NOTE(names[s]); CHECK_NOTE(" -> "); CHECK_NOTE(names[t]); CHECK_NOTE(" misaccounts\n");
        check_failures++;
        bad = 0;
      }
    }
  return check_finish();
}
