/* Wide-string functions: signed element comparisons, copies at their
 * limits, searches, tokens and overlapping moves. */
#include <wchar.h>
#include "check.h"

/* Exercises the wide-string functions on short literals and a scratch buffer, comparing returned
   pointers, contents and the elements around each write. The copy, move and fill checks loop over
   small counts, so that zero, exact fit and padding are all met. Guard values next to the target
   reveal a write that goes too far. */
int main(void) {
  static const wchar_t s[] = L"hello, world";
  CHECK_INT(wcslen(s), 12);
  CHECK_INT(wcslen(L""), 0);
  CHECK_INT(wcsnlen(s, 5), 5);
  CHECK_INT(wcsnlen(s, 100), 12);
  CHECK(wcschr(s, L'o') == s + 4);
  /* The terminator counts as part of the string, so searching for 0 finds index 12. */
  CHECK(wcschr(s, 0) == s + 12);
  CHECK(wcschr(s, L'z') == 0);
  CHECK(wcsrchr(s, L'o') == s + 8);
  CHECK(wcsrchr(s, 0) == s + 12);
  CHECK(wcsrchr(s, L'h') == s);

  /* Elements compare as signed 32-bit numbers: results -1, 0, 1. */
  static const wchar_t neg[] = {-5, 0}, pos[] = {5, 0}, big[] = {0x7fffffff, 0}, low[] = {-0x7fffffff - 1, 0};
  CHECK_INT(wcscmp(neg, pos), -1);
  CHECK_INT(wcscmp(pos, neg), 1);
  /* Subtracting these two would overflow, so the order has to come from a comparison. */
  CHECK_INT(wcscmp(big, low), 1);
  CHECK_INT(wcscmp(low, big), -1);
  CHECK_INT(wcscmp(s, s), 0);
  CHECK_INT(wcsncmp(L"abcx", L"abcy", 3), 0);
  CHECK_INT(wcsncmp(L"abcx", L"abcy", 4), -1);
  CHECK_INT(wcsncmp(L"a", L"b", 0), 0);
  CHECK_INT(wcsncmp(neg, pos, 1), -1);
  CHECK_INT(wmemcmp(neg, pos, 1), -1);
  CHECK_INT(wmemcmp(big, low, 1), 1);
  CHECK_INT(wmemcmp(L"ab\0c", L"ab\0d", 4), -1); /* not stopped by zeros */
  CHECK_INT(wmemcmp(L"x", L"y", 0), 0);

  wchar_t buf[32];
  /* wcpcpy returns the address of the terminator it wrote, not the start. */
  CHECK(wcpcpy(buf, L"abc") == buf + 3);
  CHECK(wcscmp(buf, L"abc") == 0);
  CHECK(wcscat(buf, L"de") == buf && wcscmp(buf, L"abcde") == 0);
  CHECK(wcsncat(buf, L"fghij", 2) == buf && wcscmp(buf, L"abcdefg") == 0);
  CHECK(wcscpy(buf, L"") == buf && buf[0] == 0);
  /* Below 4 the copy has no terminator, at 4 it just fits, and above that the rest is filled with
     zeros. The '#' at buf[n] must survive. */
  for (size_t n = 0; n <= 8; n++) {
    wmemset(buf, L'#', 32);
    wchar_t *r = wcpncpy(buf, L"abc", n);
    CHECK(r == buf + (n < 3 ? n : 3));
    for (size_t i = 0; i < n; i++) CHECK_INT(buf[i], i < 3 ? L"abc"[i] : 0);
    CHECK_INT(buf[n], L'#');
    wmemset(buf, L'#', 32);
    CHECK(wcsncpy(buf, L"abc", n) == buf);
    CHECK_INT(buf[n], L'#');
  }

  /* wmemmove in both directions; wmemset over odd and even counts. */
  for (size_t n = 0; n < 12; n++)
    for (int d = -5; d <= 5; d++) {
      wchar_t a[40], model[40];
      for (int i = 0; i < 40; i++) a[i] = model[i] = i * 3 - 10;
      wchar_t tmp[40];
      /* The model goes through tmp, so overlap cannot affect the expected result. Targets span
         indexes 5 to 26, inside the 40 elements. */
      for (size_t i = 0; i < n; i++) tmp[i] = model[10 + i];
      for (size_t i = 0; i < n; i++) model[10 + d + (int)i] = tmp[i];
      CHECK(wmemmove(a + 10 + d, a + 10, n) == a + 10 + d);
      CHECK(wmemcmp(a, model, 40) == 0);
    }
  for (size_t n = 0; n < 9; n++) {
    wmemset(buf, 1, 32);
    /* The 1 on each side of the filled range must remain, even when n is 0. */
    CHECK(wmemset(buf + 1, -7, n) == buf + 1);
    for (size_t i = 0; i < n; i++) CHECK_INT(buf[1 + i], -7);
    CHECK_INT(buf[0], 1);
    CHECK_INT(buf[1 + n], 1);
  }
  CHECK(wmemcpy(buf, L"xyz", 3) == buf && buf[2] == L'z');
  CHECK(wmemchr(L"abc", L'c', 3) != 0);
  CHECK(wmemchr(L"abc", L'c', 2) == 0);
  CHECK(wmemchr(neg, -5, 1) == neg);

  CHECK_INT(wcsspn(L"aabbc", L"ab"), 4);
  CHECK_INT(wcsspn(L"aabbc", L""), 0);
  CHECK_INT(wcscspn(L"aabbc", L"c"), 4);
  CHECK_INT(wcscspn(L"aabbc", L"xc"), 4);
  CHECK_INT(wcscspn(L"aabbc", L""), 5);
  CHECK(wcspbrk(L"aabbc", L"cb") != 0 && *wcspbrk(L"aabbc", L"cb") == L'b');
  CHECK(wcspbrk(L"aabbc", L"z") == 0);

  wchar_t t[] = L" one  two ", *save;
  /* wcstok writes terminators into t, so t must be a writable array. The first call ends "one" at
     index 4, and save lets the next one skip the second space and start at 6. */
  CHECK(wcstok(t, L" ", &save) == t + 1);
  CHECK(wcscmp(t + 1, L"one") == 0);
  CHECK(wcstok(0, L" ", &save) == t + 6);
  CHECK(wcstok(0, L" ", &save) == 0);
  CHECK(wcstok(0, L" ", &save) == 0);

  /* The first attempt fails at the sixth letter, and the real match begins inside the part already
     compared, at index 3. */
  CHECK(wcsstr(L"abcabcabd", L"abcabd") != 0 && *wcsstr(L"abcabcabd", L"abcabd") == L'a');
  CHECK(wcsstr(L"abc", L"") != 0);
  CHECK(wcsstr(L"abc", L"abcd") == 0);

  CHECK_INT(wcscasecmp(L"HeLLo \x00c9", L"hello \x00e9"), 0);
  CHECK_INT(wcsncasecmp(L"ABCx", L"abcy", 3), 0);
  CHECK(wcsncasecmp(L"ABCx", L"abcy", 4) < 0);
  CHECK(wcscasecmp(L"a", L"B") < 0);
  CHECK_INT(wcscasecmp_l(L"\x0130", L"i", 0), 0);
  return check_finish();
}
