/* The wide printf family: text conversions done in wide characters,
 * numeric ones matching the narrow engine, swprintf's limits, and
 * fwprintf on streams. */
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include "check.h"
#include "util.h"

static wchar_t got[512];

static int wide_equal(const wchar_t *a, const wchar_t *b) { return wcscmp(a, b) == 0; }

#define WEXPECT(want, ...) do { \
  int n_ = swprintf(got, sizeof got / sizeof got[0], __VA_ARGS__); \
  if (!wide_equal(got, want) || n_ != (int)wcslen(want)) { \
    check_failures++; check_where(__FILE__, __LINE__); check_puts("wide output differs\n"); \
  } \
} while (0)

int main(void) {
  WEXPECT(L"42|-0042| 3.14|0xff|1.000000e+10|  0x1p+0", L"%d|%05d|%5.2f|%#x|%e|%8a", 42, -42, 3.14159, 255, 1e10, 1.0);
  WEXPECT(L"mb|wide|wi|  ab|c|w|%|(null)", L"%s|%ls|%.2ls|%4ls|%c|%lc|%%|%s", "mb", L"wide", L"wide", L"ab", 'c',
          (wint_t)L'w', (char *)NULL);
  WEXPECT(L"ab   |  x|y  ", L"%-5s|%3lc|%-3c", "ab", (wint_t)L'x', 'y');
  WEXPECT(L"x 5", L"%2$ls %1$d", 5, L"x");
  WEXPECT(L"18446744073709551615|-9223372036854775808|377|ff", L"%llu|%lld|%hho|%hhx", ULLONG_MAX, LLONG_MIN, 255, 255);
  /* %p prints what the narrow engine prints. */
  char narrow[64];
  wchar_t widened[64];
  snprintf(narrow, sizeof narrow, "%p|%p|%-12p|", (void *)0, (void *)0xabc, (void *)0x12);
  for (int i = 0;; i++) { widened[i] = (unsigned char)narrow[i]; if (!narrow[i]) break; }
  WEXPECT(widened, L"%p|%p|%-12p|", (void *)0, (void *)0xabc, (void *)0x12);
  /* %n counts wide characters. */
  int n = 0;
  WEXPECT(L"abc12", L"abc%n%d", &n, 12);
  CHECK_INT(n, 3);

  /* swprintf: no room is -1, the output stays terminated. */
  wchar_t small[3];
  CHECK_INT(swprintf(small, 3, L"%d", 12345), -1);
  CHECK(small[0] == L'1' && small[1] == L'2' && small[2] == 0);
  CHECK_INT(swprintf(small, 3, L"%d", 12), 2);
  CHECK_INT(swprintf(small, 0, L"x"), -1);
  /* Errors: invalid conversions and mixes, nothing written. */
  errno = 0;
  got[0] = L'q';
  CHECK_INT(swprintf(got, 512, L"ok %y", 1), -1);
  CHECK_INT(errno, EINVAL);
  CHECK_INT(got[0], 0);
  errno = 0;
  CHECK_INT(swprintf(got, 512, L"%1$d %d", 1, 2), -1);
  CHECK_INT(errno, EINVAL);
  errno = 0;
  CHECK_INT(swprintf(got, 512, L"%*d", INT_MIN, 1), -1);
  CHECK_INT(errno, EOVERFLOW);
  /* A character the C locale cannot encode fails the call. */
  CHECK_INT(swprintf(got, 512, L"%lc", (wint_t)0x263a), -1);
  CHECK_INT(swprintf(got, 512, L"\x263a"), -1);

  /* fwprintf makes the stream wide and writes its multibyte form. */
  FILE *f = tmpfile();
  CHECK_INT(fwprintf(f, L"%ls=%d\n", L"key", 7), 6);
  CHECK_INT(fwide(f, 0), 1);
  rewind(f);
  char line[32];
  CHECK(fgets(line, sizeof line, f) && strcmp(line, "key=7\n") == 0);
  fclose(f);
  /* Into a wide memory stream. */
  wchar_t *w = NULL;
  size_t len = 0;
  f = open_wmemstream(&w, &len);
  CHECK_INT(fwprintf(f, L"[%5.1f|%s]", 2.25, "s"), 9);
  fflush(f);
  CHECK_INT(len, 9);
  CHECK(wcscmp(w, L"[  2.2|s]") == 0);
  fclose(f);
  free(w);
  /* A write error gives -1. */
  f = fopen("/dev/full", "w");
  if (f) {
    setvbuf(f, NULL, _IONBF, 0);
    CHECK_INT(fwprintf(f, L"x"), -1);
    fclose(f);
  }
  return check_finish();
}
