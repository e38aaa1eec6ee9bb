/* Collation in code-point order, strxfrm/wcsxfrm room rules, and strfmon. */
#define _GNU_SOURCE
#include <errno.h>
#include <locale.h>
#include <monetary.h>
#include <string.h>
#include <wchar.h>

#include "check.h"

/* Checks that comparison follows plain character values whatever the locale name, that the two
   transform functions treat short buffers differently, and that money amounts print with plain C
   conventions. Tables pair inputs with expected results, and strcoll results are reduced to -1, 0
   or 1 because only their sign has a meaning. The collation part changes the global locale and
   puts it back to "C" before the money part runs. */
static int sign(int v) { return (v > 0) - (v < 0); }

static void collation(void) {
  static const struct { const char *a, *b; int order; } cases[] = {
      {"abc", "abd", -1}, {"abc", "abc", 0}, {"b", "a", 1}, {"", "a", -1}, {"B", "a", -1},
      {"\xc3\xa9", "z", 1}, {"ab", "abc", -1},
  };
  locale_t u = newlocale(LC_ALL_MASK, "C.UTF-8", 0);
  /* Round 0 compares in the startup locale, round 1 after the setlocale at the loop's end;
     strcoll_l keeps using u, so both rounds expect the same order. */
  for (int round = 0; round < 2; round++) {
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
      CHECK_INT(sign(strcoll(cases[i].a, cases[i].b)), cases[i].order);
      CHECK_INT(sign(strcoll_l(cases[i].a, cases[i].b, u)), cases[i].order);
    }
    setlocale(LC_ALL, "xx_YY.UTF-8");
  }
  setlocale(LC_ALL, "C");
  CHECK_INT(sign(wcscoll(L"abc", L"abd")), -1);
  /* 0x10000 must sort above 0xffff; comparing UTF-16 units would put its surrogate 0xD800 first. */
  CHECK_INT(sign(wcscoll(L"\x10000", L"\xffff")), 1);
  CHECK_INT(sign(wcscoll_l(L"x", L"x", u)), 0);

  /* strxfrm stores the string only when it fits whole. */
  char buf[8];
  memset(buf, '#', sizeof buf);
  CHECK_INT(strxfrm(buf, "hello", 5), 5);
  CHECK_INT(buf[0], '#');
  CHECK_INT(strxfrm(buf, "hello", 6), 5);
  CHECK_STR(buf, "hello");
  CHECK_INT(strxfrm(0, "hello", 0), 5);
  CHECK_INT(strxfrm_l(buf, "abc", 8, u), 3);
  CHECK_STR(buf, "abc");

  /* wcsxfrm cuts to the room it has. */
  wchar_t w[8];
  /* The '#' fill shows what was written: with room for 4, "hel" and a terminator are stored and
     w[4] stays '#'. */
  wmemset(w, L'#', 8);
  CHECK_INT(wcsxfrm(w, L"hello", 4), 5);
  CHECK(w[0] == L'h' && w[2] == L'l' && w[3] == 0 && w[4] == L'#');
  CHECK_INT(wcsxfrm(w, L"hello", 6), 5);
  CHECK(wcscmp(w, L"hello") == 0);
  wmemset(w, L'#', 8);
  CHECK_INT(wcsxfrm(w, L"hi", 0), 2);
  CHECK(w[0] == L'#');
  CHECK_INT(wcsxfrm(w, L"hi", 1), 2);
  CHECK(w[0] == 0);
  CHECK_INT(wcsxfrm_l(w, L"ok", 8, u), 2);
  CHECK(wcscmp(w, L"ok") == 0);
}

static void money(void) {
  /* Ties round to even, so 2.5 gives "2" and 7.25 gives "7.2". In "%12#3.1n" the digits are first
     padded to "  7.2", then the field to 12 characters. */
  static const struct { const char *fmt; double v; const char *want; } cases[] = {
      {"%n", 1234.5, "1234.50"}, {"%10n", 1234.5, "   1234.50"}, {"%i", 3.14159, "3.14"},
      {"%.3n", 2.5, "2.500"}, {"%.0n", 2.5, "2"}, {"%#5n", 12.0, "   12.00"}, {"%#5.1n", 12.0, "   12.0"},
      {"%12#3.1n", 7.25, "         7.2"}, {"%=*^+(!n", 1.0, "1.00"}, {"%-10n", 1.5, "1.50      "},
      {"[%n] %% <%4n>", 1.0, "[1.00] % <1.00>"}, {"no conversion", 0, "no conversion"},
      {"%n", -3.5, "-3.50"}, {"%3n", 1e6, "1000000.00"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    char buf[64];
    memset(buf, '#', sizeof buf);
    ssize_t r;
    /* This format has two conversions and so needs two doubles. */
    if (!strcmp(cases[i].fmt, "[%n] %% <%4n>")) r = strfmon(buf, sizeof buf, cases[i].fmt, cases[i].v, cases[i].v);
    else r = strfmon(buf, sizeof buf, cases[i].fmt, cases[i].v);
    if (r < 0 || strcmp(buf, cases[i].want)) { CHECK_NOTE(cases[i].fmt); CHECK_NOTE(": "); CHECK_STR(buf, cases[i].want); }
    CHECK_INT(r, strlen(cases[i].want));
  }
  char buf[16];
  /* "1234.50" takes 7 characters plus the terminator, so 8 is the smallest size that works. */
  CHECK_INT(strfmon(buf, 8, "%n", 1234.5), 7);
  errno = 0;
  CHECK_INT(strfmon(buf, 7, "%n", 1234.5), -1);
  CHECK_INT(errno, E2BIG);
  errno = 0;
  CHECK_INT(strfmon(buf, 3, "abc"), -1);
  CHECK_INT(errno, E2BIG);
  CHECK_INT(strfmon(buf, 4, "abc"), 3);
  CHECK_STR(buf, "abc");
  CHECK_INT(strfmon_l(buf, sizeof buf, newlocale(LC_ALL_MASK, "C", 0), "%n", 0.5), 4);
  CHECK_STR(buf, "0.50");
}

int main(void) {
  collation();
  money();
  return check_finish();
}
