/* The byte-based C locale: every byte decodes in one step (0x80-0xFF to
 * 0xDF80-0xDFFF) and encodes back, through every multibyte function. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>
#include <wchar.h>

#include "check.h"
#include "ctype_switch.h"

/* Sends single bytes, then a whole string, through the conversion functions in the C locale and
   checks that they come back unchanged. This helper gives the expected wide value: 0x41 stays
   0x41, while 0xE9 becomes 0xDFE9. After the round trips come the values that have no byte and
   must fail with EILSEQ or -1. */
static unsigned expected(unsigned b) { return b < 0x80 ? b : 0xDF00 + b; }

int main(void) {
  if (!ctype_switch_ready()) { CHECK_MSG(0, "newlocale gave no C or C.UTF-8 locale"); return check_finish(); }
  use_utf8(0);
  CHECK_INT(MB_CUR_MAX, 1);

  int bad = 0;
  for (unsigned b = 0; b < 256; b++) {
    char in = (char)b, out[4] = {0};
    wchar_t wc = 0;
    mbstate_t st;
    memset(&st, 0, sizeof st);
    size_t r = mbrtowc(&wc, &in, 1, &st);
    /* Decoding the zero byte returns 0 and other bytes return 1, which is what b != 0 yields. */
    if (r != (b != 0) || (unsigned)wc != expected(b)) bad++;
    if (mbtowc(&wc, &in, 1) != (b != 0) || (unsigned)wc != expected(b)) bad++;
    if (mblen(&in, 1) != (b != 0)) bad++;
    if (btowc((int)b) != expected(b)) bad++;
    if (wctob(expected(b)) != (int)b) bad++;
    /* Encoding differs from decoding for zero: the NUL byte is written and counted, so 1 is
       expected for all 256 values. */
    if (wcrtomb(out, (wchar_t)expected(b), &st) != 1 || (unsigned char)out[0] != b) bad++;
    if (wctomb(out, (wchar_t)expected(b)) != 1 || (unsigned char)out[0] != b) bad++;
    char16_t u = 0;
    if (mbrtoc16(&u, &in, 1, &st) != (b != 0) || u != expected(b)) bad++;
    if (c16rtomb(out, u, &st) != 1 || (unsigned char)out[0] != b) bad++;
    char32_t c = 0;
    if (mbrtoc32(&c, &in, 1, &st) != (b != 0) || c != expected(b)) bad++;
    if (c32rtomb(out, c, &st) != 1 || (unsigned char)out[0] != b) bad++;
    /* Stops at the first failing byte, so one fault is not reported 256 times. */
    if (bad) { CHECK_NOTE("byte "); CHECK_NOTE_NUM(b); CHECK_NOTE(" fails\n"); break; }
  }
  CHECK_INT(bad, 0);

  /* The whole byte range as one string, both ways. */
  char all[256];
  /* Holds the bytes 1 to 255 in order; zero can only stand at the end, where it terminates the
     string. */
  for (int i = 0; i < 255; i++) all[i] = (char)(i + 1);
  all[255] = 0;
  wchar_t wide[300];
  /* A null destination only counts, without the terminator. */
  CHECK_INT((long)mbstowcs(NULL, all, 0), 255);
  CHECK_INT((long)mbstowcs(wide, all, 300), 255);
  for (int i = 0; i < 255; i++) CHECK_HEX((unsigned)wide[i], expected((unsigned)i + 1));
  CHECK_INT(wide[255], 0);
  char back[300];
  CHECK_INT((long)wcstombs(NULL, wide, 0), 255);
  CHECK_INT((long)wcstombs(back, wide, sizeof back), 255);
  CHECK(!memcmp(back, all, 256));

  /* Wide characters outside 0x00-0x7F and 0xDF80-0xDFFF have no byte. */
  static const long bad_wc[] = {0x80, 0xFF, 0x100, 0xDF7F, 0xE000, 0x20AC, -1};
  /* 0x80 and 0xFF fail although they would fit in a byte, because those bytes are represented by
     0xDF80 and 0xDFFF. */
  for (unsigned i = 0; i < sizeof bad_wc / sizeof bad_wc[0]; i++) {
    char out[4];
    errno = 0;
    CHECK_INT((long)wcrtomb(out, (wchar_t)bad_wc[i], NULL), -1);
    CHECK_INT(errno, EILSEQ);
    CHECK_INT(wctob((wint_t)bad_wc[i]), -1);
  }
  {
    wchar_t w[] = {'a', 0x20AC, 0};
    const wchar_t *p = w;
    char out[8];
    errno = 0;
    CHECK_INT((long)wcsrtombs(out, &p, sizeof out, NULL), -1);
    CHECK_INT(errno, EILSEQ);
    /* After the failure p points at the character that could not be converted, past the 'a'. */
    CHECK(p == w + 1);
  }
  /* A high surrogate cannot complete in the C locale. */
  {
    mbstate_t st;
    memset(&st, 0, sizeof st);
    char out[4];
    CHECK_INT((long)c16rtomb(out, 0xD800, &st), 0);
    /* The pair would form 0x10000, which has no byte here; the error also clears the stored
       surrogate. */
    CHECK_INT((long)c16rtomb(out, 0xDC00, &st), -1);
    CHECK(mbsinit(&st));
  }
  CHECK_HEX(btowc(-1), WEOF);
  return check_finish();
}
