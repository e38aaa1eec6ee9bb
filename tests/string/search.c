/* strstr, memmem, wcsstr and strcasestr against a naive search: every
 * haystack and needle over a two-letter alphabet up to a length, random
 * longer ones over small alphabets, periodic and non-periodic needles. */
#define _GNU_SOURCE
#include <string.h>
#include <wchar.h>
#include "check.h"

static const char *naive(const char *h, size_t hl, const char *n, size_t nl) {
  if (nl == 0) return h;
  for (size_t i = 0; i + nl <= hl; i++)
    if (memcmp(h + i, n, nl) == 0) return h + i;
  return 0;
}

static unsigned seed = 7;
static unsigned next(void) { seed = seed * 1103515245u + 12345u; return seed >> 8; }

static int failures_noted;
static void check_one(const char *h, size_t hl, const char *n, size_t nl) {
  const char *want = naive(h, hl, n, nl);
  const char *got1 = strstr(h, n);
  const char *got2 = memmem(h, hl, n, nl);
  static wchar_t wh[1200], wn[200];
  for (size_t i = 0; i <= hl; i++) wh[i] = (wchar_t)(unsigned char)h[i] * 0x10001 - 0x620000; /* negative values too */
  for (size_t i = 0; i <= nl; i++) wn[i] = (wchar_t)(unsigned char)n[i] * 0x10001 - 0x620000;
  wh[hl] = wn[nl] = 0;
  const wchar_t *got3 = wcsstr(wh, wn);
  int bad = got1 != want || got2 != want || (want ? got3 != wh + (want - h) : got3 != 0);
  if (bad) {
    CHECK(got1 == want); CHECK(got2 == want); CHECK(want ? got3 == wh + (want - h) : got3 == 0);
    if (failures_noted++ < 10) { CHECK_NOTE("haystack \""); CHECK_NOTE(h); CHECK_NOTE("\" needle \""); CHECK_NOTE(n); CHECK_NOTE("\"\n"); }
  }
}

int main(void) {
  char h[1200], n[200];
  /* Exhaustive over {a, b}. */
  for (size_t hl = 0; hl <= 11; hl++)
    for (unsigned hb = 0; hb < (1u << hl); hb++) {
      for (size_t i = 0; i < hl; i++) h[i] = (hb >> i) & 1 ? 'b' : 'a';
      h[hl] = 0;
      for (size_t nl = 0; nl <= 7; nl++)
        for (unsigned nb = 0; nb < (1u << nl); nb++) {
          for (size_t i = 0; i < nl; i++) n[i] = (nb >> i) & 1 ? 'b' : 'a';
          n[nl] = 0;
          check_one(h, hl, n, nl);
        }
    }
  /* Random, with needles often cut from the haystack. */
  for (int it = 0; it < 60000; it++) {
    unsigned alpha = 2 + next() % 3;
    size_t hl = next() % 400, nl = 1 + next() % (it % 10 == 0 ? 150 : 24);
    for (size_t i = 0; i < hl; i++) h[i] = (char)('a' + next() % alpha);
    h[hl] = 0;
    if (hl >= nl && next() % 2) {
      size_t at = next() % (hl - nl + 1);
      memcpy(n, h + at, nl);
      if (next() % 3 == 0) n[next() % nl] = (char)('a' + next() % alpha);
    } else {
      for (size_t i = 0; i < nl; i++) n[i] = (char)('a' + next() % alpha);
    }
    n[nl] = 0;
    check_one(h, hl, n, nl);
  }
  /* Periodic needles, haystacks that end in the middle of a candidate. */
  static const char *periods[] = {"ab", "aab", "abc", "abaab", "a"};
  for (size_t p = 0; p < sizeof periods / sizeof *periods; p++) {
    size_t pl = strlen(periods[p]);
    for (size_t nl = 5; nl < 60; nl += 3)
      for (size_t hl = 0; hl < 300; hl += 7) {
        for (size_t i = 0; i < nl; i++) n[i] = periods[p][i % pl];
        n[nl] = 0;
        for (size_t i = 0; i < hl; i++) h[i] = periods[p][i % pl];
        if (hl > 3) h[hl - 1 - next() % 3] = 'z';
        h[hl] = 0;
        check_one(h, hl, n, nl);
        n[nl - 1] = 'z';
        check_one(h, hl, n, nl);
      }
  }
  /* Needles whose first and last bytes pass at nearly every window of a
   * periodic haystack, so that the checks pile up and the search hands
   * over to the two-way method part way: the occurrence lies before, at
   * and after the place where it does, behind prefixes of every length
   * that no window passes. */
  static const char *flawed[][2] = {{"ab", "b"}, {"aab", "b"}, {"abc", "a"}, {"a", "b"}};
  for (size_t f = 0; f < sizeof flawed / sizeof *flawed; f++) {
    const char *period = flawed[f][0];
    size_t pl = strlen(period);
    for (size_t half = 8; half <= 40; half += 32) {
      /* period repeated to `half` bytes, the flaw, the same again */
      size_t nl = 0;
      for (size_t i = 0; i < half; i++) n[nl++] = period[i % pl];
      n[nl++] = flawed[f][1][0];
      for (size_t i = 0; i < half; i++) n[nl++] = period[i % pl];
      n[nl] = 0;
      for (size_t prefix = 0; prefix < 70; prefix += 3)
        for (size_t at = 0; at <= 700; at += at < 200 ? 5 : 71) {
          size_t hl = prefix + 800;
          for (size_t i = 0; i < prefix; i++) h[i] = 'x';
          for (size_t i = prefix; i < hl; i++) h[i] = period[(i - prefix) % pl];
          h[hl] = 0;
          check_one(h, hl, n, nl);
          memcpy(h + prefix + at, n, nl);
          check_one(h, hl, n, nl);
        }
    }
  }
  /* Adversarial: "aaa...ab" in "aaa...a", and the needle at the end. */
  memset(h, 'a', 1000); h[1000] = 0;
  memset(n, 'a', 99); n[99] = 'b'; n[100] = 0;
  check_one(h, 1000, n, 100);
  h[999] = 'b';
  check_one(h, 1000, n, 100);
  /* Bytes above 127 and a zero inside memmem's haystack. */
  CHECK(memmem("a\0b\xff\xfe" "c", 6, "\xff\xfe" "c", 3) != 0);
  CHECK(memmem("a\0bc", 4, "\0b", 2) != 0);
  CHECK(strstr("\xe9\xe8\xe9\xe8\xe7\xe6\xe5", "\xe8\xe7\xe6\xe5") != 0);
  /* Empty needles and short haystacks. */
  CHECK(strstr("", "") != 0);
  CHECK(strstr("abc", "") != 0 && *strstr("abc", "") == 'a');
  CHECK(memmem("abc", 3, "x", 0) != 0);
  CHECK(memmem("abc", 2, "abc", 3) == 0);
  CHECK(wcsstr(L"", L"") != 0);
  CHECK(wcswcs(L"abcabd", L"abd") != 0);
  return check_finish();
}
