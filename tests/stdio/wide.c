/* Orientation and wide-character I/O in the C locale, where the bytes
 * 0x80-0xFF stand for the wide characters 0xDF80-0xDFFF. */
#include <errno.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <string.h>
#include <wchar.h>
#include "check.h"
#include "util.h"

static void orientation(void) {
  FILE *f = tmpfile();
  CHECK_INT(fwide(f, 0), 0);
  CHECK_INT(fwide(f, 5), 1);
  CHECK_INT(fwide(f, -1), 1);   /* fixed once chosen */
  fclose(f);
  f = tmpfile();
  CHECK_INT(fwide(f, -3), -1);
  CHECK_INT(fwide(f, 1), -1);
  fclose(f);
  /* Byte and wide operations fix it. */
  f = tmpfile();
  putc('a', f);
  CHECK_INT(fwide(f, 0), -1);
  fclose(f);
  f = tmpfile();
  fputwc(L'a', f);
  CHECK_INT(fwide(f, 0), 1);
  fclose(f);
}

static void round_trip(void) {
  FILE *f = tmpfile();
  CHECK_INT(fputwc(L'x', f), L'x');
  CHECK_INT(fputwc((wchar_t)0xDF85, f), 0xDF85);   /* the byte 0x85 */
  CHECK_INT(fputws(L"yz\n", f), 0);
  /* A character the C locale cannot encode. */
  errno = 0;
  CHECK_INT(fputwc((wchar_t)0x263A, f), WEOF);
  CHECK_INT(errno, EILSEQ);
  CHECK(ferror(f));
  clearerr(f);
  CHECK_INT(fputws(L"a\x263A", f), -1);
  CHECK_INT(fflush(f), 0);
  rewind(f);
  unsigned char raw[16];
  size_t n = fread(raw, 1, sizeof raw, f);
  CHECK_INT(n, 5);   /* "x\x85yz\n"; the failed string wrote nothing */
  CHECK(memcmp(raw, "x\x85yz\n", 5) == 0);
  rewind(f);
  CHECK_INT(fgetwc(f), L'x');
  CHECK_INT(fgetwc(f), 0xDF85);
  CHECK_INT(ungetwc(L'Q', f), L'Q');
  CHECK_INT(getwc(f), L'Q');
  wchar_t line[8];
  CHECK(fgetws(line, 8, f) == line);
  CHECK(wcscmp(line, L"yz\n") == 0);
  CHECK_INT(fgetwc(f), WEOF);
  CHECK(feof(f) && !ferror(f));
  CHECK(fgetws(line, 8, f) == NULL);
  CHECK_INT(ungetwc(WEOF, f), WEOF);
  fclose(f);
}

/* fgetws judges only errors of its own call: an indicator left over from
 * earlier does not discard a line read successfully. */
static void stale_error(void) {
  FILE *f = tmpfile();
  fputs("first\nsecond\n", f);
  rewind(f);
  __fseterr(f);
  wchar_t line[16];
  CHECK(fgetws(line, 16, f) == line);
  CHECK(wcscmp(line, L"first\n") == 0);
  CHECK(ferror(f));   /* the old indicator stays */
  /* A real error of this call still gives null. */
  clearerr(f);
  fclose(f);
  int p[2];
  pipe(p);
  f = fdopen(p[0], "r");
  close(p[0]);
  CHECK(fgetws(line, 16, f) == NULL);
  CHECK(ferror(f));
  fclose(f);
  close(p[1]);
}

int main(void) {
  orientation();
  round_trip();
  stale_error();
  return check_finish();
}
