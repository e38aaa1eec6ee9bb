/* Wide streams and the printf families in UTF-8: characters split across
 * buffer refills, invalid and truncated sequences, ungetwc of a multibyte
 * character, the stream keeping the locale it was oriented in, and %lc/%ls
 * output. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include "check.h"
#include "util.h"
#include "../locale/ctype_switch.h"

static void streams(void) {
  FILE *f = tmpfile();
  CHECK_INT(fputwc(0x263a, f), 0x263a);
  CHECK_INT(fputws(L"h\u00e9llo \U0001F600\n", f), 0);
  for (int i = 0; i < 3000; i++) fputwc(i % 2 ? 0x20ac : L'a', f);   /* euro signs across buffer ends */
  CHECK_INT(fflush(f), 0);
  rewind(f);
  unsigned char raw[16];
  CHECK_INT(fread(raw, 1, 3, f), 3);
  CHECK(raw[0] == 0xe2 && raw[1] == 0x98 && raw[2] == 0xba);
  fclose(f);

  /* Reading back through a 4-byte buffer: every character straddles. */
  f = tmpfile();
  fputws(L"\u263a\u00e9\U0001F600x\u20ac", f);
  fflush(f);
  rewind(f);
  char tiny[12];
  setvbuf(f, tiny, _IOFBF, sizeof tiny);
  static const wint_t want[] = {0x263a, 0xe9, 0x1f600, L'x', 0x20ac, WEOF};
  for (int i = 0; i < 6; i++) CHECK_HEX(fgetwc(f), want[i]);
  CHECK(feof(f) && !ferror(f));
  /* ungetwc of a multibyte character. */
  clearerr(f);
  CHECK_HEX(ungetwc(0x1f600, f), 0x1f600);
  CHECK_HEX(fgetwc(f), 0x1f600);
  fclose(f);

  /* An invalid byte inside a character: error, EILSEQ, the byte stays. */
  f = fmemopen("\xe2\x98" "A" "\xe2\x98", 5, "r");
  errno = 0;
  CHECK_HEX(fgetwc(f), WEOF);
  CHECK_INT(errno, EILSEQ);
  CHECK(ferror(f));
  clearerr(f);
  CHECK_HEX(fgetwc(f), L'A');
  /* A character cut off by the end of input. */
  errno = 0;
  CHECK_HEX(fgetwc(f), WEOF);
  CHECK_INT(errno, EILSEQ);
  CHECK(ferror(f));
  fclose(f);

  /* The stream keeps the locale it was oriented in. */
  f = tmpfile();
  fputwc(0xe9, f);
  use_utf8(0);
  CHECK_INT(fputwc(0x263a, f), 0x263a);   /* still UTF-8 */
  use_utf8(1);
  fflush(f);
  rewind(f);
  CHECK_INT(fread(raw, 1, sizeof raw, f), 5);
  fclose(f);

  /* open_wmemstream converts written bytes back. */
  wchar_t *w = NULL;
  size_t n = 0;
  f = open_wmemstream(&w, &n);
  fputwc(0x263a, f);
  fputws(L"\u00e9!", f);
  fclose(f);
  CHECK_INT(n, 3);
  CHECK(w[0] == 0x263a && w[1] == 0xe9 && w[2] == L'!' && w[3] == 0);
  free(w);
}

static void formatted(void) {
  char buf[64];
  CHECK_INT(snprintf(buf, sizeof buf, "%lc|%ls|%.4ls|%6ls|%-6lc|", (wint_t)0x263a, L"h\u00e9", L"\u00e9\u263a",
                     L"\u00e9", (wint_t)0xe9), 25);
  CHECK_STR(buf, "\xe2\x98\xba|h\xc3\xa9|\xc3\xa9|    \xc3\xa9|\xc3\xa9    |");
  wchar_t ws[64];
  CHECK_INT(swprintf(ws, 64, L"%s|%.2s|%4s|%ls|%c", "h\xc3\xa9\xe2\x98\xba", "\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9",
                     L"\U0001F600", 'z'), 15);
  CHECK(wcscmp(ws, L"h\u00e9\u263a|\u00e9\u00e9|   \u00e9|\U0001F600|z") == 0);
  /* An invalid multibyte argument fails the call. */
  CHECK_INT(swprintf(ws, 64, L"%s", "\xff"), -1);
  /* fwprintf writes UTF-8. */
  FILE *f = tmpfile();
  CHECK_INT(fwprintf(f, L"%lc%d", (wint_t)0x263a, 5), 2);
  rewind(f);
  CHECK_INT(fread(buf, 1, sizeof buf, f), 4);
  fclose(f);
}

int main(void) {
  if (!ctype_switch_ready()) CHECK_SKIP("thread descriptor layout not as expected");
  use_utf8(1);
  streams();
  formatted();
  use_utf8(0);
  return check_finish();
}
