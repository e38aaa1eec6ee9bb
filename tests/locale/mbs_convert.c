/* String conversion: mbsrtowcs against a character-by-character reference
 * at every alignment, length and room (the word-at-a-time ASCII path), the
 * stopping rules, resumption from a state, the byte-limited forms and the
 * room rules of wcsrtombs. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "check.h"
#include "ctype_switch.h"

static int failures_shown;

/* Strings that end at the last byte of a page followed by an inaccessible
 * page: nothing may be read past the terminating NUL. */
static void page_end(void) {
  long page = 4096;
  char *map = (char *)syscall(SYS_mmap, 0, 2 * page, 3 /* read, write */, 0x22 /* private, anonymous */, -1, 0);
  if (map == (char *)-1 || syscall(SYS_mprotect, map + page, page, 0) != 0) { CHECK_NOTE("mmap failed\n"); return; }
  static const char *const texts[] = {"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN", "\xC3\xA9t\xC3\xA9 caf\xC3\xA9s 0123456789 abcdefghij"};
  wchar_t w[64];
  for (unsigned t = 0; t < 2; t++)
    for (size_t len = 0; len < 48 && len <= strlen(texts[t]); len++) {
      if ((texts[t][len] & 0xC0) == 0x80) continue; /* would cut a character */
      char *p = map + page - 1 - len;
      memcpy(p, texts[t], len);
      p[len] = 0;
      size_t want = mbstowcs(NULL, p, 0);
      CHECK(want != (size_t)-1 && want <= len);
      CHECK_INT((long)mbstowcs(w, p, 64), (long)want);
      const char *q = p;
      CHECK_INT((long)mbsrtowcs(w, &q, 64, NULL), (long)want);
      CHECK(q == NULL);
      /* And the wide string back, ending at the page end. */
      wchar_t *wp = (wchar_t *)(map + page) - 1 - want;
      memcpy(wp, w, sizeof(wchar_t) * (want + 1));
      char back[256];
      CHECK_INT((long)wcstombs(NULL, wp, 0), (long)len);
      CHECK_INT((long)wcstombs(back, wp, sizeof back), (long)len);
      CHECK(!memcmp(back, texts[t], len) && back[len] == 0);
    }
}

/* Reference: convert with mbrtowc one character at a time. */
static long ref_mbs(wchar_t *dst, const char *src, size_t n, size_t *used) {
  mbstate_t st;
  memset(&st, 0, sizeof st);
  size_t count = 0, off = 0;
  for (;;) {
    if (count == n) { *used = off; return (long)count; }
    wchar_t wc;
    size_t r = mbrtowc(&wc, src + off, 8, &st);
    if (r == (size_t)-1 || r == (size_t)-2) { *used = off; return -1; }
    dst[count] = wc;
    if (r == 0) { *used = (size_t)-1; return (long)count; }
    off += r;
    count++;
  }
}

static void compare_at(const char *text, size_t len, size_t align, size_t room) {
  static _Alignas(64) char buf[256];
  memcpy(buf + align, text, len + 1);
  const char *src = buf + align, *p = src;
  wchar_t got[200], want[200];
  for (int i = 0; i < 200; i++) got[i] = want[i] = (wchar_t)0x5A5A;
  size_t used;
  long w = ref_mbs(want, src, room, &used);
  errno = 0;
  long g = (long)mbsrtowcs(got, &p, room, NULL);
  int bad = g != w || (w >= 0 && memcmp(got, want, sizeof(wchar_t) * (size_t)(w + (used == (size_t)-1)))) ||
            got[room < 199 ? room : 199] != (room < 199 ? (wchar_t)0x5A5A : got[199]);
  if (w == -1) bad |= errno != EILSEQ || p != src + used;
  else if (used == (size_t)-1) bad |= p != NULL;
  else bad |= p != src + used;
  /* Counting mode ignores the room and leaves the pointer alone. */
  const char *q = src;
  long count = (long)mbsrtowcs(NULL, &q, 0, NULL);
  size_t full;
  wchar_t tmp[200];
  long wfull = ref_mbs(tmp, src, 199, &full);
  bad |= count != wfull || q != src;
  if (bad && failures_shown++ < 8) {
    CHECK_NOTE("mbsrtowcs mismatch: align "); CHECK_NOTE_NUM(align); CHECK_NOTE(" len "); CHECK_NOTE_NUM(len);
    CHECK_NOTE(" room "); CHECK_NOTE_NUM(room); CHECK_NOTE(" got "); CHECK_NOTE_NUM(g); CHECK_NOTE(" want ");
    CHECK_NOTE_NUM(w); CHECK_NOTE("\n");
  }
  if (bad) check_failures++;
}

/* wcsrtombs against wcrtomb one character at a time, for every position of
 * one non-ASCII (or unencodable) character in ASCII text, every room. */
static void sweep_wide(void) {
  static const long inserts[] = {0, 0xE9, 0x20AC, 0x1F600, 0xDF80, 0xD800, -5};
  wchar_t text[64];
  for (unsigned k = 0; k < sizeof inserts / sizeof inserts[0]; k++)
    for (size_t len = 0; len <= 40; len++)
      for (size_t pos = 0; pos <= len; pos += (len > 20 ? 5 : 1)) {
        size_t t = 0;
        for (size_t i = 0; i < len; i++) {
          if (i == pos && inserts[k]) text[t++] = (wchar_t)inserts[k];
          text[t++] = (wchar_t)('A' + i % 26);
        }
        if (pos == len && inserts[k]) text[t++] = (wchar_t)inserts[k];
        text[t] = 0;
        for (size_t room = 0; room <= t * 4 + 2; room += (room < 12 ? 1 : 7)) {
          /* Reference. */
          char want[256], got[256];
          size_t wn = 0, i = 0;
          long wret = 0;
          const wchar_t *wend = NULL;
          for (;; i++) {
            char tmp[8];
            size_t r = text[i] ? wcrtomb(tmp, text[i], NULL) : 1;
            if (r == (size_t)-1) { wret = -1; wend = text + i; break; }
            if (wn + r > room) { wret = (long)wn; wend = text + i; break; }
            memcpy(want + wn, text[i] ? tmp : "", r);
            if (!text[i]) { wret = (long)wn; wend = NULL; break; }
            wn += r;
          }
          memset(got, 0x55, sizeof got);
          const wchar_t *p = text;
          long g = (long)wcsrtombs(got, &p, room, NULL);
          int bad = g != wret || p != wend || memcmp(got, want, (size_t)(wret > 0 ? wret : 0)) ||
                    (room < sizeof got && got[room] != 0x55);
          const wchar_t *q = text;
          long c = (long)wcsrtombs(NULL, &q, 0, NULL);
          bad |= q != text || (wret >= 0 && wend == NULL && c != wret);
          if (bad && failures_shown++ < 8) {
            CHECK_NOTE("wcsrtombs mismatch: len "); CHECK_NOTE_NUM(len); CHECK_NOTE(" pos "); CHECK_NOTE_NUM(pos);
            CHECK_NOTE(" room "); CHECK_NOTE_NUM(room); CHECK_NOTE(" got "); CHECK_NOTE_NUM(g); CHECK_NOTE(" want ");
            CHECK_NOTE_NUM(wret); CHECK_NOTE("\n");
          }
          if (bad) check_failures++;
        }
      }
}

static void sweep(void) {
  /* ASCII with one non-ASCII character (or an invalid byte) placed at each
   * position. */
  static const char *const inserts[] = {"", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xE2\x82"};
  char text[128];
  for (unsigned k = 0; k < sizeof inserts / sizeof inserts[0]; k++)
    for (size_t len = 0; len <= 40; len++)
      for (size_t pos = 0; pos <= len; pos += (len > 20 ? 7 : 1)) {
        size_t il = strlen(inserts[k]), t = 0;
        for (size_t i = 0; i < len; i++) {
          if (i == pos) { memcpy(text + t, inserts[k], il); t += il; }
          text[t++] = (char)('a' + i % 26);
        }
        if (pos == len) { memcpy(text + t, inserts[k], il); t += il; }
        text[t] = 0;
        for (size_t align = 0; align < 16; align++)
          for (size_t room = 0; room <= len + 2; room += (room < 10 ? 1 : 5)) compare_at(text, t, align, room);
      }
}

int main(void) {
  if (!ctype_switch_ready()) { CHECK_MSG(0, "newlocale gave no C or C.UTF-8 locale"); return check_finish(); }
  use_utf8(1);
  sweep();
  sweep_wide();
  page_end();
  use_utf8(0);
  sweep();
  sweep_wide();
  page_end();
  use_utf8(1);

  /* Resuming from a state left by mbrtowc. */
  {
    mbstate_t st;
    memset(&st, 0, sizeof st);
    CHECK_INT((long)mbrtowc(NULL, "\xE2\x82", 2, &st), -2);
    const char *p = "\xAC" "ab";
    wchar_t w[8];
    const char *q = p;
    CHECK_INT((long)mbsrtowcs(NULL, &q, 0, &st), 3);   /* counting leaves both alone */
    CHECK(q == p && !mbsinit(&st));
    CHECK_INT((long)mbsrtowcs(w, &p, 8, &st), 3);
    CHECK_HEX(w[0], 0x20AC);
    CHECK_HEX(w[1], 'a');
    CHECK(p == NULL && mbsinit(&st));
  }
  /* An error after a stop: the pointer is at the offending sequence. */
  {
    const char *text = "ab\xE2\x28" "cd", *p = text;
    wchar_t w[8];
    errno = 0;
    CHECK_INT((long)mbsrtowcs(w, &p, 8, NULL), -1);
    CHECK_INT(errno, EILSEQ);
    CHECK(p == text + 2);
    p = text;
    CHECK_INT((long)mbsrtowcs(w, &p, 2, NULL), 2);
    CHECK(p == text + 2);
    CHECK_INT((long)mbstowcs(NULL, text, 0), -1);
  }
  /* mbsnrtowcs stops inside a sequence and keeps it in the state. */
  {
    const char *text = "a\xE2\x82\xAC" "b", *p = text;
    mbstate_t st;
    memset(&st, 0, sizeof st);
    wchar_t w[8];
    CHECK_INT((long)mbsnrtowcs(w, &p, 3, 8, &st), 1);
    CHECK(p == text + 3);
    CHECK(!mbsinit(&st));
    CHECK_INT((long)mbsnrtowcs(w + 1, &p, 10, 7, &st), 2);
    CHECK_HEX(w[1], 0x20AC);
    CHECK_HEX(w[2], 'b');
    CHECK(p == NULL && mbsinit(&st));
    /* A byte limit that ends exactly at a character. */
    p = text;
    CHECK_INT((long)mbsnrtowcs(w, &p, 4, 8, &st), 2);
    CHECK(p == text + 4 && mbsinit(&st));
    p = text;
    CHECK_INT((long)mbsnrtowcs(NULL, &p, 3, 0, &st), 1);
    CHECK(p == text && mbsinit(&st));
  }
  /* wcsrtombs: a character that does not fit is not written. */
  {
    const wchar_t text[] = {'a', 0x20AC, 'b', 0};
    const wchar_t *p = text;
    char out[16];
    memset(out, 'X', sizeof out);
    CHECK_INT((long)wcsrtombs(out, &p, 3, NULL), 1);
    CHECK(p == text + 1 && out[1] == 'X');
    p = text;
    CHECK_INT((long)wcsrtombs(out, &p, 4, NULL), 4);
    CHECK(p == text + 2 && !memcmp(out, "a\xE2\x82\xAC", 4));
    p = text;
    CHECK_INT((long)wcsrtombs(out, &p, 5, NULL), 5);   /* no room for the NUL */
    CHECK(p == text + 3 && out[5] == 'X');
    p = text;
    CHECK_INT((long)wcsrtombs(out, &p, 6, NULL), 5);
    CHECK(p == NULL && out[5] == 0);
    p = text;
    CHECK_INT((long)wcsrtombs(NULL, &p, 0, NULL), 5);
    CHECK(p == text);
    CHECK_INT((long)wcstombs(NULL, text, 0), 5);
    /* The wide-character limit of wcsnrtombs. */
    p = text;
    memset(out, 'X', sizeof out);
    CHECK_INT((long)wcsnrtombs(out, &p, 2, sizeof out, NULL), 4);
    CHECK(p == text + 2 && out[4] == 'X');
    p = text;
    CHECK_INT((long)wcsnrtombs(NULL, &p, 2, 0, NULL), 4);
    /* Values without a form stop with EILSEQ at the character. */
    const wchar_t badtext[] = {'x', 0xD800, 'y', 0};
    p = badtext;
    errno = 0;
    CHECK_INT((long)wcsrtombs(out, &p, sizeof out, NULL), -1);
    CHECK_INT(errno, EILSEQ);
    CHECK(p == badtext + 1);
    CHECK_INT((long)wcstombs(NULL, badtext, 0), -1);
  }
  return check_finish();
}
