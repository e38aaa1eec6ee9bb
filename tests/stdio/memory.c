/* fmemopen in every mode at its size limits, open_memstream growth and
 * the size it reports, open_wmemstream. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include "check.h"

static void fixed_write(void) {
  char buf[12];
  /* "w": 20 bytes into 10 store 10; nothing beyond the buffer is touched. */
  memset(buf, '#', sizeof buf);
  FILE *f = fmemopen(buf, 10, "w");
  CHECK(f != NULL);
  CHECK_INT(buf[0], '#');          /* only "w+" clears the first byte */
  CHECK_INT(fwrite("abcdefghijklmnopqrst", 1, 20, f), 20);   /* buffered */
  CHECK_INT(fflush(f), EOF);       /* the overflow is reported */
  CHECK(ferror(f));
  CHECK_INT(fclose(f), 0);
  CHECK(memcmp(buf, "abcdefghi\0##", 12) == 0);   /* write-only: last byte terminates */

  /* Unbuffered, the short write shows in fwrite's count. */
  memset(buf, '#', sizeof buf);
  f = fmemopen(buf, 10, "w");
  setvbuf(f, NULL, _IONBF, 0);
  CHECK_INT(fwrite("abcdefghijklmnopqrst", 1, 20, f), 10);
  fclose(f);

  /* "w+" clears the first byte at once; the terminator follows the data. */
  memset(buf, '#', sizeof buf);
  f = fmemopen(buf, 10, "w+");
  CHECK_INT(buf[0], 0);
  fputs("hey", f);
  fflush(f);
  CHECK(memcmp(buf, "hey\0", 4) == 0);
  /* Seeking and overwriting keeps the length. */
  fseek(f, 1, SEEK_SET);
  fputc('E', f);
  fflush(f);
  CHECK_STR(buf, "hEy");
  rewind(f);
  char line[16];
  CHECK(fgets(line, sizeof line, f) != NULL);
  CHECK_STR(line, "hEy");
  /* Seek limits: 0..size. */
  CHECK_INT(fseek(f, 10, SEEK_SET), 0);
  CHECK_INT(fseek(f, 11, SEEK_SET), -1);
  CHECK_INT(errno, EINVAL);
  CHECK_INT(fseek(f, -1, SEEK_SET), -1);
  CHECK_INT(fseek(f, 0, SEEK_END), 0);
  CHECK_INT(ftell(f), 3);
  fclose(f);

  /* "a": starts at the first zero byte, always writes at the end. */
  strcpy(buf, "ab");
  f = fmemopen(buf, 8, "a+");
  CHECK_INT(ftell(f), 2);
  fputs("cd", f);
  fflush(f);
  CHECK_STR(buf, "abcd");
  rewind(f);
  CHECK_INT(getc(f), 'a');
  fseek(f, 0, SEEK_SET);
  fputs("ef", f);
  fflush(f);
  CHECK_STR(buf, "abcdef");
  fclose(f);
}

/* Every mode at the size limit: 10 bytes into an 8-byte buffer holding
 * "xy" (unbuffered, so the count shows what was stored). */
static void size_limits(void) {
  static const struct { const char *mode; size_t stored; const char *after; } cases[] = {
    {"r+", 8, "abcdefgh#"}, {"w", 8, "abcdefg\0#"}, {"w+", 8, "abcdefgh#"},
    {"a", 6, "xyabcde\0#"}, {"a+", 6, "xyabcdef#"},
  };
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    char buf[10];
    memset(buf, '#', sizeof buf);
    memcpy(buf, "xy", 3);
    FILE *f = fmemopen(buf, 8, cases[i].mode);
    setvbuf(f, NULL, _IONBF, 0);
    size_t n = fwrite("abcdefghij", 1, 10, f);
    fclose(f);
    if (n != cases[i].stored || memcmp(buf, cases[i].after, 9) != 0) {
      CHECK_NOTE("fmemopen size limit, mode ");
      CHECK_NOTE(cases[i].mode);
      CHECK_NOTE("\n");
      check_failures++;
    }
  }
}

static void fixed_read(void) {
  char data[] = "one\ntwo\nthree";
  FILE *f = fmemopen(data, sizeof data - 1, "r");
  char line[16];
  CHECK(fgets(line, sizeof line, f) && strcmp(line, "one\n") == 0);
  CHECK_INT(ftell(f), 4);
  CHECK(fgets(line, sizeof line, f) && strcmp(line, "two\n") == 0);
  CHECK(fgets(line, sizeof line, f) && strcmp(line, "three") == 0);
  CHECK(fgets(line, sizeof line, f) == NULL);
  CHECK(feof(f));
  CHECK_INT(fputc('x', f), EOF);   /* read-only */
  CHECK(ferror(f));
  fclose(f);

  /* Size 0 and a null buffer of some size (zeroed, owned by the stream). */
  f = fmemopen(data, 0, "r");
  CHECK(f != NULL);
  CHECK_INT(getc(f), EOF);
  fclose(f);
  f = fmemopen(NULL, 5, "w+");
  CHECK_INT(fputs("12345", f), 0);
  CHECK_INT(fflush(f), 0);
  CHECK_INT(fputs("6", f), 0);
  CHECK_INT(fflush(f), EOF);   /* no room: reported, the pending byte dropped */
  rewind(f);
  CHECK_INT(fread(line, 1, sizeof line, f), 5);
  fclose(f);
  errno = 0;
  CHECK(fmemopen(NULL, (size_t)-1, "w") == NULL);
  CHECK_INT(errno, ENOMEM);
  CHECK(fmemopen(data, 4, "q") == NULL);
  CHECK_INT(errno, EINVAL);

  /* Reading past a buffer boundary of the stream. */
  static char big[5000];
  for (int i = 0; i < (int)sizeof big; i++) big[i] = (char)('a' + i % 23);
  f = fmemopen(big, sizeof big, "r");
  int ok = 1;
  for (int i = 0; i < (int)sizeof big; i++) ok &= getc(f) == 'a' + i % 23;
  CHECK(ok);
  CHECK_INT(getc(f), EOF);
  fclose(f);
}

static void growing(void) {
  char *p = (char *)1;
  size_t n = 99;
  FILE *f = open_memstream(&p, &n);
  CHECK(f != NULL);
  CHECK(p != NULL && p[0] == 0);
  CHECK_INT(n, 0);
  fputs("abc", f);
  CHECK_INT(fflush(f), 0);
  CHECK_INT(n, 3);
  CHECK_STR(p, "abc");
  /* A gap left by seeking past the end reads as zeros. */
  CHECK_INT(fseek(f, 10, SEEK_SET), 0);
  fputc('Z', f);
  fflush(f);
  CHECK_INT(n, 11);
  CHECK(memcmp(p, "abc\0\0\0\0\0\0\0Z\0", 12) == 0);
  /* Seeking back and writing inside keeps the length, reports the
   * position. */
  fseek(f, 1, SEEK_SET);
  fputc('B', f);
  fflush(f);
  CHECK_INT(n, 2);
  CHECK_INT(p[11], 0);
  CHECK_INT(fseek(f, -1, SEEK_SET), -1);
  CHECK_INT(errno, EINVAL);
  fseek(f, 0, SEEK_END);
  CHECK_INT(ftell(f), 11);
  /* Growth over many buffer fills. */
  for (int i = 0; i < 100000; i++) fputc('0' + i % 10, f);
  CHECK_INT(fclose(f), 0);
  CHECK_INT(n, 100011);
  CHECK_INT(strlen(p + 11), 100000);
  CHECK_INT(p[100010], '9');
  free(p);

  /* Not readable. */
  f = open_memstream(&p, &n);
  CHECK_INT(getc(f), EOF);
  CHECK(ferror(f));
  CHECK_INT(fwide(f, 0), -1);
  fclose(f);
  free(p);
  CHECK(open_memstream(NULL, &n) == NULL);
}

static void wide_growing(void) {
  wchar_t *w = NULL;
  size_t n = 7;
  FILE *f = open_wmemstream(&w, &n);
  CHECK(f != NULL);
  CHECK_INT(fwide(f, 0), 1);
  CHECK_INT(n, 0);
  CHECK_INT(fputwc(L'x', f), L'x');
  CHECK_INT(n, 1);
  fputws(L"yz", f);
  CHECK_INT(n, 3);
  CHECK(wcscmp(w, L"xyz") == 0);
  fseek(f, 5, SEEK_SET);
  fputwc(L'!', f);
  CHECK_INT(n, 6);
  CHECK(w[3] == 0 && w[4] == 0 && w[5] == L'!' && w[6] == 0);
  for (int i = 0; i < 3000; i++) fputwc(L'a' + i % 26, f);
  CHECK_INT(fclose(f), 0);
  CHECK_INT(n, 3006);
  CHECK_INT(wcslen(w + 5), 3001);
  free(w);
}

int main(void) {
  fixed_write();
  size_limits();
  fixed_read();
  growing();
  wide_growing();
  return check_finish();
}
