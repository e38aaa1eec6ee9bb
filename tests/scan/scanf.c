/* The scanf engine through sscanf, fscanf on memory streams and swscanf:
 * each conversion's success and failure, the input-failure and
 * matching-failure results, what is pushed back, %n, positional
 * arguments, the m modifier and the sets of %[. */
#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "check.h"
#include "locale/ctype_switch.h"

int main(void) {
  int a = -1, b = -1;
  char s[64], t[64];
  double d = 0;

  /* Results: matching failure, input failure, partial matches. */
  CHECK_INT(sscanf("abc", "%d", &a), 0);
  CHECK_INT(sscanf("", "%d", &a), EOF);
  CHECK_INT(sscanf("   ", "%d", &a), EOF);
  CHECK_INT(sscanf("12abc", "%d%s", &a, s), 2);
  CHECK_INT(a, 12);
  CHECK_STR(s, "abc");
  CHECK_INT(sscanf("7", "%d%d", &a, &b), 1);
  CHECK_INT(sscanf("7 x", "%d%d", &a, &b), 1);
  CHECK_INT(sscanf("x", "x%d", &a), EOF);
  CHECK_INT(sscanf("y", "x%d", &a), 0);
  CHECK_INT(sscanf("1,2", "%d,%d", &a, &b), 2);
  CHECK_INT(b, 2);
  CHECK_INT(sscanf("1;2", "%d,%d", &a, &b), 1);
  CHECK_INT(sscanf("5 %  6", "%d %% %d", &a, &b), 2);
  CHECK_INT(b, 6);
  CHECK_INT(sscanf("1", "%d %y", &a), 1);  /* an unknown conversion after an assignment */
  CHECK_INT(sscanf("1", "%y", &a), EOF);

  /* Partial numbers are matching failures. */
  a = 99;
  CHECK_INT(sscanf("0x", "%x", &a), 0);
  CHECK_INT(a, 99);
  CHECK_INT(sscanf("0xg", "%i", &a), 0);
  CHECK_INT(sscanf("1e+", "%lf", &d), 0);
  CHECK_INT(sscanf("1e", "%lf", &d), 0);
  CHECK_INT(sscanf("-", "%d", &a), 0);
  CHECK_INT(sscanf("infin", "%lf", &d), 0);
  CHECK_INT(sscanf("nan(x", "%lf", &d), 0);
  CHECK_INT(sscanf("0", "%i", &a), 1);
  CHECK_INT(a, 0);
  CHECK_INT(sscanf("0x1A", "%i", &a), 1);
  CHECK_INT(a, 26);
  CHECK_INT(sscanf("017", "%i", &a), 1);
  CHECK_INT(a, 15);
  CHECK_INT(sscanf("-017", "%o", &a), 1);
  CHECK_INT(a, -15);
  CHECK_INT(sscanf("ff", "%X", &a), 1);
  CHECK_INT(a, 255);
  unsigned u;
  CHECK_INT(sscanf("4294967295", "%u", &u), 1);
  CHECK_INT(u, 4294967295u);

  /* Widths bound the field. */
  CHECK_INT(sscanf("12345", "%3d%d", &a, &b), 2);
  CHECK_INT(a, 123);
  CHECK_INT(b, 45);
  CHECK_INT(sscanf("1.5e10", "%4lf", &d), 0); /* "1.5e" is no number */
  CHECK_INT(sscanf("1.5e10", "%3lf%s", &d, s), 2);
  CHECK(d == 1.5);
  CHECK_STR(s, "e10");
  CHECK_INT(sscanf("0x12", "%2x%d", &a, &b), 0); /* "0x" alone */
  CHECK_INT(sscanf("-12", "%1d", &a), 0);

  /* Sizes. */
  signed char hh;
  short h;
  long l;
  long long ll;
  long double ld;
  float f;
  CHECK_INT(sscanf("300 70000 -5 9223372036854775807", "%hhd %hd %ld %lld", &hh, &h, &l, &ll), 4);
  CHECK_INT(hh, 44);
  CHECK_INT(h, 70000 - 65536);
  CHECK_INT(l, -5);
  CHECK_INT(ll, LLONG_MAX);
  CHECK_INT(sscanf("1.25 2.5 3.75", "%f %lf %Lf", &f, &d, &ld), 3);
  CHECK(f == 1.25f && d == 2.5 && ld == 3.75L);
  size_t z;
  intmax_t j;
  CHECK_INT(sscanf("12 -13", "%zu %jd", &z, &j), 2);
  CHECK_INT(z, 12);
  CHECK_INT(j, -13);
  CHECK_INT(sscanf("5", "%Ld", &a), 1); /* counted, nothing stored */
  CHECK_INT(sscanf("0.1", "%lld", &ll), 1);
  CHECK_INT(sscanf("1.5", "%llf", &d), 0);
  void *ptr = NULL;
  CHECK_INT(sscanf("0x1234abcd", "%p", &ptr), 1);
  CHECK(ptr == (void *)0x1234abcd);
  CHECK_INT(sscanf("-inf nan 0x1p-3", "%lf %f %lf", &d, &f, &d), 3);
  CHECK(d == 0.125);

  /* %n: the position, no assignment counted. */
  CHECK_INT(sscanf("  42", "%d%n", &a, &b), 1);
  CHECK_INT(b, 4);
  char cn = 0;
  long ln = 0;
  CHECK_INT(sscanf("abc", "%*s%hhn", &cn), 0);
  CHECK_INT(cn, 3);
  CHECK_INT(sscanf("ab  cd", "%s %n%s%ln", s, &a, t, &ln), 2);
  CHECK_INT(a, 4);
  CHECK_INT(ln, 6);
  CHECK_INT(sscanf("", "%n", &a), 0);
  CHECK_INT(a, 0);

  /* Suppression and positional arguments. */
  CHECK_INT(sscanf("1 2 3", "%*d %d %*d", &a), 1);
  CHECK_INT(a, 2);
  CHECK_INT(sscanf("1 2", "%2$d %1$d", &a, &b), 2);
  CHECK_INT(a, 2);
  CHECK_INT(b, 1);

  /* %c: no whitespace skip, exact counts; % c skips. */
  char cc[8] = {0};
  CHECK_INT(sscanf(" x", "%c", cc), 1);
  CHECK_INT(cc[0], ' ');
  CHECK_INT(sscanf(" x", " %c", cc), 1);
  CHECK_INT(cc[0], 'x');
  memset(cc, '#', sizeof cc);
  CHECK_INT(sscanf("abcd", "%5c", cc), 0);
  CHECK_INT(sscanf("abcde", "%5c", cc), 1);
  CHECK(!memcmp(cc, "abcde##", 7)); /* no terminator */
  CHECK_INT(sscanf("", "%c", cc), EOF);

  /* %s and %[ sets. */
  CHECK_INT(sscanf("  hello world", "%s%s", s, t), 2);
  CHECK_STR(s, "hello");
  CHECK_STR(t, "world");
  CHECK_INT(sscanf("abcdef", "%3s%s", s, t), 2);
  CHECK_STR(s, "abc");
  CHECK_INT(sscanf("ab]cd", "%[^]]%s", s, t), 2);
  CHECK_STR(s, "ab");
  CHECK_STR(t, "]cd");
  CHECK_INT(sscanf("a-a-b", "%[a-]%s", s, t), 2);
  CHECK_STR(s, "a-a-");
  CHECK_INT(sscanf("]]x", "%[]]", s), 1);
  CHECK_STR(s, "]]");
  CHECK_INT(sscanf("cab9", "%[a-c]", s), 1);
  CHECK_STR(s, "cab");
  CHECK_INT(sscanf("zab", "%[z-a]", s), 1); /* a reversed range is its end points */
  CHECK_STR(s, "za");
  CHECK_INT(sscanf("  x", "%[x]", s), 0); /* no whitespace skip */
  CHECK_INT(sscanf("abc", "%[abc", s), EOF);
  CHECK_INT(sscanf("1 abc", "%d %[abc", &a, s), 1);
  CHECK_INT(sscanf("xyz", "%*[a-z]%n", &a), 0);
  CHECK_INT(a, 3);
  CHECK_INT(sscanf("\xc3\xa9t\xc3\xa9!", "%[^!]", s), 1);
  CHECK_STR(s, "\xc3\xa9t\xc3\xa9");

  /* m allocates; a failed conversion leaves nothing allocated. */
  char *m1 = NULL, *m2 = NULL;
  CHECK_INT(sscanf("alpha 123", "%ms %m[a-z]", &m1, &m2), 1);
  CHECK_STR(m1, "alpha");
  CHECK(m2 == NULL);
  free(m1);
  char big[300];
  memset(big, 'q', sizeof big - 1);
  big[sizeof big - 1] = 0;
  CHECK_INT(sscanf(big, "%ms", &m1), 1);
  CHECK_INT(strlen(m1), 299);
  free(m1);
  CHECK_INT(sscanf("abc", "%3mc", &m1), 1);
  CHECK(!memcmp(m1, "abc", 3));
  free(m1);
  m1 = NULL;
  CHECK_INT(sscanf("", "%ms", &m1), EOF);
  CHECK(m1 == NULL);

  /* Long inputs: a number longer than any window, a long string. */
  static char longnum[5000];
  memset(longnum, '0', 4000);
  strcpy(longnum + 4000, "17 tail");
  CHECK_INT(sscanf(longnum, "%d %s", &a, s), 2);
  CHECK_INT(a, 17);
  CHECK_STR(s, "tail");
  memcpy(longnum, "0.", 2);
  strcpy(longnum + 4000, "125e3999");
  CHECK_INT(sscanf(longnum, "%lf", &d), 1);
  CHECK(d == 1.25);

  if (!ctype_switch_ready()) CHECK_SKIP("thread descriptor layout differs");
  use_utf8(1);
  /* Wide destinations from a byte stream: characters, not bytes, count. */
  wchar_t w[8];
  CHECK_INT(sscanf("\xc3\xa9x", "%lc", w), 1);
  CHECK_INT(w[0], 0xe9);
  CHECK_INT(sscanf("\xc3\xa9\xc3\xa8 z", "%ls%n", w, &a), 1);
  CHECK_INT(w[0], 0xe9);
  CHECK_INT(w[1], 0xe8);
  CHECK_INT(w[2], 0);
  CHECK_INT(a, 4);
  CHECK_INT(sscanf("\xc3(", "%ls", w), EOF); /* invalid sequence: input failure */

  /* fscanf on a stream: what is pushed back stays for the next read. */
  {
    char buf[] = "12abc 0x 7";
    FILE *fp = fmemopen(buf, strlen(buf), "r");
    CHECK(fp != NULL);
    CHECK_INT(fscanf(fp, "%d", &a), 1);
    CHECK_INT(fgetc(fp), 'a');
    CHECK_INT(fscanf(fp, "%s", s), 1);
    CHECK_STR(s, "bc");
    CHECK_INT(fscanf(fp, "%x", &a), 0); /* "0x" consumed, the space pushed back */
    CHECK_INT(fgetc(fp), ' ');
    CHECK_INT(fscanf(fp, "%d", &a), 1);
    CHECK_INT(a, 7);
    CHECK_INT(fscanf(fp, "%d", &a), EOF);
    CHECK(feof(fp) && !ferror(fp));
    fclose(fp);
  }
  {
    /* Unbuffered: the pushed-back character still comes back. */
    char buf[] = "42x";
    FILE *fp = fmemopen(buf, 3, "r");
    setvbuf(fp, NULL, _IONBF, 0);
    CHECK_INT(fscanf(fp, "%d", &a), 1);
    CHECK_INT(a, 42);
    CHECK_INT(fgetc(fp), 'x');
    fclose(fp);
  }

  /* The wide engine. */
  {
    wchar_t ws[16];
    char mb[16];
    CHECK_INT(swscanf(L"  42 \x3b1\x3b2 7.5", L"%d %ls %lf", &a, ws, &d), 3);
    CHECK_INT(a, 42);
    CHECK_INT(ws[0], 0x3b1);
    CHECK_INT(ws[2], 0);
    CHECK(d == 7.5);
    CHECK_INT(swscanf(L"abc", L"%d", &a), 0);
    CHECK_INT(swscanf(L"", L"%d", &a), EOF);
    CHECK_INT(swscanf(L"x]y", L"%l[^]]%n", ws, &a), 1);
    CHECK_INT(a, 1);
    CHECK_INT(swscanf(L"12345", L"%3d%d", &a, &b), 2);
    CHECK_INT(a, 123);
    CHECK_INT(b, 45);
    CHECK_INT(swscanf(L"ab", L"%2lc", ws), 1);
    CHECK_INT(ws[1], 'b');
    CHECK_INT(swscanf(L"hello", L"%s", mb), 1);
    CHECK_STR(mb, "hello");
    CHECK_INT(swscanf(L"1 2", L"%2$d %1$d", &a, &b), 2);
    CHECK_INT(a, 2);
    wchar_t *wm = NULL;
    CHECK_INT(swscanf(L"wide", L"%mls", &wm), 1);
    CHECK(wm && !wcscmp(wm, L"wide"));
    free(wm);
    CHECK_INT(swscanf(L"0x", L"%x", &a), 0);
    CHECK_INT(swscanf(L"x5", L"x%d%%", &a), 1);
    CHECK_INT(a, 5);
  }
  return check_finish();
}
