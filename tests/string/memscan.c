/* memchr, memrchr, rawmemchr, memccpy and strnlen at every alignment and
 * length, against a byte loop. */
#define _GNU_SOURCE
#include <string.h>
#include "check.h"

static unsigned char buf[512] __attribute__((aligned(128))), out[512], model[512];
static unsigned seed = 99;
static unsigned next(void) { seed = seed * 1103515245u + 12345u; return seed >> 8; }

int main(void) {
  for (size_t off = 0; off < 128; off++)
    for (size_t n = 0; n <= 160; n++) {
      for (size_t i = 0; i < sizeof buf; i++) buf[i] = (unsigned char)(next() % 8 + 1);
      int c = (int)(next() % 9) + 1;
      unsigned char *s = buf + off;
      /* Put the byte at a random place, sometimes just past the end. */
      size_t at = next() % (n + 2);
      if (at < n + 1) s[at] = (unsigned char)c;
      const unsigned char *first = 0, *last = 0;
      for (size_t i = 0; i < n; i++) if (s[i] == (unsigned char)c) { if (!first) first = s + i; last = s + i; }
      if (memchr(s, c, n) != first || memrchr(s, c, n) != last || memchr(s, c + 256, n) != first) {
        CHECK_NOTE("off "); CHECK_NOTE_NUM(off); CHECK_NOTE(" n "); CHECK_NOTE_NUM(n); CHECK_NOTE("\n");
        CHECK(memchr(s, c, n) == first); CHECK(memrchr(s, c, n) == last);
      }
      if (first) CHECK(rawmemchr(s, c) == first);

      /* memccpy: stops after the byte, never writes past n. */
      for (size_t i = 0; i < sizeof out; i++) out[i] = model[i] = 0xee;
      size_t k = first ? (size_t)(first - s) + 1 : n;
      for (size_t i = 0; i < k; i++) model[8 + i] = s[i];
      void *r = memccpy(out + 8, s, c, n);
      CHECK(r == (first ? out + 8 + k : 0));
      CHECK(memcmp(out, model, sizeof out) == 0);

      /* strnlen with a terminator at `at`. */
      unsigned char saved = s[at];
      s[at] = 0;
      size_t want = at < n ? at : n;
      CHECK_INT(strnlen((char *)s, n), want);
      s[at] = saved;
    }
  /* Long objects: the byte at many places, the count ending just before,
   * at and after it, and at every offset within 128 bytes. */
  static unsigned char big[2304] __attribute__((aligned(128)));
  for (size_t i = 0; i < sizeof big; i++) big[i] = 'a';
  for (size_t off = 0; off < 128; off += 13)
    for (size_t at = 0; at < 2000; at += at < 200 ? 7 : 61) {
      unsigned char *s = big + off;
      s[at] = 'z';
      for (size_t n = at; n <= at + 2; n++) {
        unsigned char *want = n > at ? s + at : 0;
        if (memchr(s, 'z', n) != want || strnlen((char *)s, n + 100) != n + 100) {
          CHECK_NOTE("off "); CHECK_NOTE_NUM(off); CHECK_NOTE(" at "); CHECK_NOTE_NUM(at);
          CHECK_NOTE(" n "); CHECK_NOTE_NUM(n); CHECK_NOTE("\n");
          CHECK(memchr(s, 'z', n) == want);
        }
      }
      CHECK(memchr(s, 'z', (size_t)-1) == s + at);
      s[at] = 'a';
    }
  CHECK(memchr("abc", 'a', 0) == 0);
  CHECK(memrchr("abc", 'c', 0) == 0);
  CHECK(memccpy(out, "abc", 'a', 0) == 0);
  /* Huge counts on short objects that contain the byte stop early. */
  static const char s[] = "hello";
  CHECK(memchr(s, 'o', (size_t)-1) == s + 4);
  CHECK(memchr(s, 0, (size_t)-1) == s + 5);
  CHECK_INT(strnlen(s, (size_t)-1), 5);
  CHECK_INT(strnlen(s, 3), 3);
  return check_finish();
}
