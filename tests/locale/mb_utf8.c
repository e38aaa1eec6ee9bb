/* UTF-8 multibyte conversion: every lead and second byte, every three- and
 * four-byte sequence, resumption across calls with a state, the stateless
 * forms, and the UTF-16/UTF-32 character functions over all code points.
 * The expected results come from the well-formed byte sequence table of
 * the Unicode standard, written out below independently of the library's
 * lead-state table. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>
#include <wchar.h>

#include "check.h"
#include "ctype_switch.h"

/* Length of the sequence a lead byte starts (0: not a lead byte). */
static int ref_length(unsigned b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

/* Allowed range of byte i (i >= 1) after lead b. */
static int ref_allowed(unsigned lead, int i, unsigned b) {
  unsigned lo = 0x80, hi = 0xBF;
  if (i == 1) {
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  }
  return b >= lo && b <= hi;
}

/* What mbrtowc must return for s[0..n) from the initial state. */
static long ref_decode(const unsigned char *s, size_t n, unsigned *cp) {
  int len = ref_length(s[0]);
  if (len == 0) return -1;
  unsigned c = len == 1 ? s[0] : s[0] & (0x7F >> len);
  for (int i = 1; i < len; i++) {
    if ((size_t)i == n) return -2;
    if (!ref_allowed(s[0], i, s[i])) return -1;
    c = c << 6 | (s[i] & 0x3F);
  }
  *cp = c;
  return c == 0 ? 0 : len;
}

static int ref_encode(unsigned c, unsigned char *s) {
  if (c < 0x80) { s[0] = (unsigned char)c; return 1; }
  if (c < 0x800) { s[0] = (unsigned char)(0xC0 | c >> 6); s[1] = (unsigned char)(0x80 | (c & 63)); return 2; }
  if (c < 0x10000) {
    s[0] = (unsigned char)(0xE0 | c >> 12); s[1] = (unsigned char)(0x80 | (c >> 6 & 63));
    s[2] = (unsigned char)(0x80 | (c & 63)); return 3;
  }
  s[0] = (unsigned char)(0xF0 | c >> 18); s[1] = (unsigned char)(0x80 | (c >> 12 & 63));
  s[2] = (unsigned char)(0x80 | (c >> 6 & 63)); s[3] = (unsigned char)(0x80 | (c & 63)); return 4;
}

static int mismatches;

static void check_one(const unsigned char *s, size_t n) {
  unsigned want_cp = 0;
  long want = ref_decode(s, n, &want_cp);
  mbstate_t st;
  memset(&st, 0, sizeof st);
  wchar_t wc = (wchar_t)0x5A5A5A5A;
  errno = 0;
  long got = (long)mbrtowc(&wc, (const char *)s, n, &st);
  int bad = got != want || (want >= 0 && (unsigned)wc != want_cp) || (want == -1 && errno != EILSEQ) ||
            (want != -2 && !mbsinit(&st)) || (want == -2 && mbsinit(&st));
  /* The stateless form never reports an incomplete sequence. */
  int m = mbtowc(&wc, (const char *)s, n);
  long want_m = want == -2 ? -1 : want;
  if (m != want_m || (want >= 0 && (unsigned)wc != want_cp)) bad = 1;
  if (bad && mismatches++ < 10) {
    CHECK_NOTE("mismatch for bytes");
    for (size_t i = 0; i < n; i++) { CHECK_NOTE(" "); check_puthex(s[i]); }
    CHECK_NOTE(": mbrtowc "); CHECK_NOTE_NUM(got); CHECK_NOTE(" expected "); CHECK_NOTE_NUM(want);
    CHECK_NOTE(", mbtowc "); CHECK_NOTE_NUM(m); CHECK_NOTE("\n");
  }
}

/* Every sequence, fed one byte at a time with a state, gives -2 for each
 * byte but the last and then 1 with the character. */
static void check_resume(const unsigned char *s, int len, unsigned cp) {
  mbstate_t st;
  memset(&st, 0, sizeof st);
  wchar_t wc = 0;
  for (int i = 0; i < len; i++) {
    size_t r = mbrtowc(&wc, (const char *)s + i, 1, &st);
    size_t want = i + 1 < len ? (size_t)-2 : (cp ? 1 : 0);
    if (r != want && mismatches++ < 10) {
      CHECK_NOTE("resume mismatch at code point "); check_puthex(cp); CHECK_NOTE("\n");
    }
  }
  if ((unsigned)wc != cp && mismatches++ < 10) { CHECK_NOTE("resume value for "); check_puthex(cp); CHECK_NOTE("\n"); }
}

int main(void) {
  if (!ctype_switch_ready()) { CHECK_MSG(0, "newlocale gave no C or C.UTF-8 locale"); return check_finish(); }
  use_utf8(1);
  CHECK_INT(MB_CUR_MAX, 4);

  unsigned char s[4];
  /* All one- and two-byte inputs. */
  for (unsigned a = 0; a < 256; a++) {
    s[0] = (unsigned char)a;
    check_one(s, 1);
    for (unsigned b = 0; b < 256; b++) { s[1] = (unsigned char)b; check_one(s, 2); }
  }
  /* Three-byte leads with every second and third byte; four-byte leads
   * with every second byte and every third and fourth after a valid one. */
  for (unsigned a = 0xE0; a <= 0xEF; a++)
    for (unsigned b = 0; b < 256; b++)
      for (unsigned c = 0; c < 256; c++) {
        s[0] = (unsigned char)a, s[1] = (unsigned char)b, s[2] = (unsigned char)c;
        check_one(s, 3);
      }
  for (unsigned a = 0xF0; a <= 0xF4; a++)
    for (unsigned b = 0; b < 256; b++) {
      s[0] = (unsigned char)a, s[1] = (unsigned char)b, s[2] = 0x80, s[3] = 0x80;
      check_one(s, 4);
      if (!ref_allowed(a, 1, b)) continue;
      for (unsigned c = 0; c < 256; c++)
        for (unsigned d = 0; d < 256; d++) {
          s[2] = (unsigned char)c, s[3] = (unsigned char)d;
          check_one(s, 4);
        }
    }
  /* Every scalar value: encoding, decoding, resumption, UTF-16 units. */
  for (unsigned c = 0; c < 0x110000; c++) {
    if (c >= 0xD800 && c < 0xE000) continue;
    unsigned char want[4], got[8];
    int len = ref_encode(c, want);
    mbstate_t st;
    memset(&st, 0, sizeof st);
    size_t r = wcrtomb((char *)got, (wchar_t)c, &st);
    if ((r != (size_t)len || memcmp(got, want, (size_t)len)) && mismatches++ < 10) {
      CHECK_NOTE("wcrtomb of "); check_puthex(c); CHECK_NOTE("\n");
    }
    if ((wctomb((char *)got, (wchar_t)c) != len || memcmp(got, want, (size_t)len)) && mismatches++ < 10) {
      CHECK_NOTE("wctomb of "); check_puthex(c); CHECK_NOTE("\n");
    }
    check_resume(want, len, c);
    /* mbrtoc16 then c16rtomb reproduces the bytes. */
    char16_t u[2];
    size_t r1 = mbrtoc16(&u[0], (const char *)want, (size_t)len, &st), r2 = 0;
    if (c >= 0x10000) r2 = mbrtoc16(&u[1], "", 0, &st);
    int ok = r1 == (size_t)(c ? len : 0) && (c < 0x10000 ? u[0] == c :
             r2 == (size_t)-3 && u[0] == 0xD800 + ((c - 0x10000) >> 10) && u[1] == 0xDC00 + (c & 0x3FF));
    size_t w = c16rtomb((char *)got, u[0], &st);
    if (c >= 0x10000) { ok = ok && w == 0; w = c16rtomb((char *)got, u[1], &st); }
    ok = ok && w == (size_t)len && !memcmp(got, want, (size_t)len) && mbsinit(&st);
    char32_t c32 = 0;
    ok = ok && mbrtoc32(&c32, (const char *)want, (size_t)len, &st) == (size_t)(c ? len : 0) && c32 == c;
    ok = ok && c32rtomb((char *)got, c32, &st) == (size_t)len && !memcmp(got, want, (size_t)len);
    if (!ok && mismatches++ < 10) { CHECK_NOTE("UTF-16/32 round trip of "); check_puthex(c); CHECK_NOTE("\n"); }
  }
  CHECK_INT(mismatches, 0);

  /* Values that have no UTF-8 form. */
  static const long bad_wc[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x7FFFFFFF, -1};
  for (unsigned i = 0; i < sizeof bad_wc / sizeof bad_wc[0]; i++) {
    char out[8] = {0};
    errno = 0;
    CHECK_INT((long)wcrtomb(out, (wchar_t)bad_wc[i], NULL), -1);
    CHECK_INT(errno, EILSEQ);
    CHECK_INT(out[0], 0);
    CHECK_INT(wctomb(out, (wchar_t)bad_wc[i]), -1);
  }

  /* The examples: rejection at the second byte, the euro sign byte by
   * byte, the stateless form of a truncated sequence. */
  static const char *const rejected_second[] = {"\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x80\x80\x80"};
  for (unsigned i = 0; i < 4; i++) {
    mbstate_t st;
    memset(&st, 0, sizeof st);
    CHECK_INT((long)mbrtowc(NULL, rejected_second[i], 1, &st), -2);
    CHECK_INT((long)mbrtowc(NULL, rejected_second[i] + 1, 1, &st), -1);
    CHECK(mbsinit(&st));
  }
  CHECK_INT((long)mbrtowc(NULL, "\xC0\x80", 2, NULL), -1); /* C0 is no lead byte */
  CHECK_INT((long)mbrtowc(NULL, "\xC1\xBF", 1, NULL), -1);
  {
    mbstate_t st;
    memset(&st, 0, sizeof st);
    wchar_t wc = 0;
    CHECK_INT((long)mbrtowc(&wc, "\xE2", 1, &st), -2);
    CHECK_INT((long)mbrtowc(&wc, "\x82", 1, &st), -2);
    CHECK_INT((long)mbrlen("\x82", 0, &st), -2); /* n = 0 leaves the state alone */
    CHECK_INT((long)mbrtowc(&wc, "\xAC", 1, &st), 1);
    CHECK_HEX(wc, 0x20AC);
    /* A null string with a pending sequence is an error and resets. */
    CHECK_INT((long)mbrtowc(&wc, "\xE2", 1, &st), -2);
    errno = 0;
    CHECK_INT((long)mbrtowc(NULL, NULL, 0, &st), -1);
    CHECK_INT(errno, EILSEQ);
    CHECK(mbsinit(&st));
    CHECK_INT((long)mbrtowc(NULL, NULL, 0, &st), 0);
    /* A pending sequence followed by a non-continuation byte. */
    CHECK_INT((long)mbrtowc(&wc, "\xF0\x9F", 2, &st), -2);
    CHECK_INT((long)mbrtowc(&wc, "A", 1, &st), -1);
    CHECK(mbsinit(&st));
    /* The internal state of mbrlen is its own. */
    CHECK_INT((long)mbrlen("\xE2\x82", 2, NULL), -2);
    CHECK_INT((long)mbrtowc(&wc, "A", 1, NULL), 1);
    CHECK_INT((long)mbrlen("\xAC", 1, NULL), 1);
  }
  errno = 0;
  CHECK_INT(mbtowc(NULL, "\xE2\x82", 2), -1);
  CHECK_INT(errno, EILSEQ);
  CHECK_INT(mbtowc(NULL, "\xE2\x82\xAC", 3), 3);
  CHECK_INT(mbtowc(NULL, "", 1), 0);
  CHECK_INT(mbtowc(NULL, NULL, 0), 0);
  CHECK_INT(mblen("\xC3\xA9", 2), 2);
  CHECK_INT(mblen("\xC3\xA9", 1), -1);
  CHECK_INT(wctomb(NULL, 0), 0);

  /* Byte/wide single-character functions: UTF-8 has no high single bytes. */
  CHECK_INT(btowc('A'), 'A');
  CHECK_HEX(btowc(0x80), WEOF);
  CHECK_HEX(btowc(-1), WEOF);
  CHECK_INT(wctob(L'A'), 'A');
  CHECK_INT(wctob(0xDF80), -1);
  CHECK_INT(wctob(0xE9), -1);

  /* UTF-16 units: a lone low surrogate, a high one followed by anything
   * else, and a null buffer with a pending high surrogate. */
  {
    mbstate_t st;
    memset(&st, 0, sizeof st);
    char out[8];
    CHECK_INT((long)c16rtomb(out, 0xDC00, &st), -1);
    CHECK_INT((long)c16rtomb(out, 0xD83D, &st), 0);
    CHECK(!mbsinit(&st));
    CHECK_INT((long)c16rtomb(out, 'A', &st), -1);
    CHECK(mbsinit(&st));
    CHECK_INT((long)c16rtomb(out, 0xD83D, &st), 0);
    CHECK_INT((long)c16rtomb(NULL, 0, &st), -1);
    CHECK(mbsinit(&st));
    CHECK_INT((long)c16rtomb(NULL, 0, &st), 1);
    CHECK_INT((long)c16rtomb(out, 0xD83D, NULL), 0);
    CHECK_INT((long)c16rtomb(out, 0xDE00, NULL), 4);
    CHECK(!memcmp(out, "\xF0\x9F\x98\x80", 4));
    /* mbrtoc16 with its own state and a null buffer. */
    char16_t u = 0;
    CHECK_INT((long)mbrtoc16(&u, "\xF0\x9F\x98\x80", 4, NULL), 4);
    CHECK_HEX(u, 0xD83D);
    CHECK_INT((long)mbrtoc16(&u, NULL, 0, NULL), -3);
    CHECK_INT((long)mbrtoc16(&u, "A", 1, NULL), 1);
    CHECK_HEX(u, 'A');
  }
  return check_finish();
}
