/* Reads and writes across buffer boundaries in every buffering mode, mixed
 * reading and writing with seeks, ungetc at the buffer start, line
 * buffering, and the standard streams' initial modes. */
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "check.h"
#include "util.h"

static char pattern[10000];

static void fill_pattern(void) {
  for (int i = 0; i < (int)sizeof pattern; i++) pattern[i] = (char)('a' + (i * 7 + i / 26) % 26);
}

/* Writes the pattern with a mix of calls, reads it back the same way. */
static void round_trip(int mode, size_t bufsize, const char *label) {
  static char user_buf[4096];
  static char got[sizeof pattern + 1];
  FILE *f = fopen("rt.txt", "w+");
  CHECK(f != NULL);
  if (!f) return;
  if (mode >= 0) CHECK_INT(setvbuf(f, bufsize ? user_buf : NULL, mode, bufsize), 0);
  size_t pos = 0, step = 1;
  while (pos < sizeof pattern) {
    size_t n = step;
    if (n > sizeof pattern - pos) n = sizeof pattern - pos;
    if (step % 3 == 0) {
      for (size_t i = 0; i < n; i++) CHECK_INT(putc(pattern[pos + i], f), (unsigned char)pattern[pos + i]);
    } else {
      CHECK_INT(fwrite(pattern + pos, 1, n, f), n);
    }
    pos += n;
    step = step * 2 + 1;
    if (step > 3000) step = 5;
  }
  CHECK_INT(ftell(f), sizeof pattern);
  CHECK_INT(fseek(f, 0, SEEK_SET), 0);
  pos = 0;
  step = 1;
  while (pos < sizeof pattern) {
    size_t n = step;
    if (n > sizeof pattern - pos) n = sizeof pattern - pos;
    if (step % 2 == 0) {
      for (size_t i = 0; i < n; i++) got[pos + i] = (char)getc(f);
    } else {
      CHECK_INT(fread(got + pos, 1, n, f), n);
    }
    pos += n;
    step = step * 3 + 2;
    if (step > 5000) step = 2;
  }
  CHECK_INT(getc(f), EOF);
  CHECK(feof(f));
  if (memcmp(got, pattern, sizeof pattern) != 0) {
    CHECK_NOTE("round trip differs: ");
    CHECK_NOTE(label);
    CHECK_NOTE("\n");
    check_failures++;
  }
  CHECK_INT(fclose(f), 0);
}

/* Line buffering: each newline reaches the descriptor, the rest waits. */
static void line_buffered(void) {
  int p[2];
  char buf[256];
  CHECK_INT(pipe(p), 0);
  FILE *f = fdopen(p[1], "w");
  CHECK_INT(setvbuf(f, NULL, _IOLBF, 0), 0);
  CHECK(__flbf(f));
  fputs("one\ntwo", f);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 4);
  CHECK_STR(buf, "one\n");
  putc('!', f);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 0);
  putc('\n', f);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 5);
  CHECK_STR(buf, "two!\n");
  fputs("1\n2", f);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 2);
  CHECK_STR(buf, "1\n");
  /* Fully buffered now: nothing moves until the buffer fills or a flush. */
  CHECK_INT(setvbuf(f, NULL, _IOFBF, 0), 0);
  fputs("\nthree\n", f);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 0);
  CHECK_INT(__fpending(f), 8);
  CHECK_INT(fflush(f), 0);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 8);
  CHECK_STR(buf, "2\nthree\n");
  /* Unbuffered: every call goes out at once. */
  CHECK_INT(setvbuf(f, NULL, _IONBF, 0), 0);
  putc('x', f);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 1);
  fclose(f);
  close(p[0]);
}

/* Standard output on a pipe drops line buffering at its first write. */
static void stdout_on_pipe(void) {
  int p[2];
  char buf[64];
  CHECK_INT(pipe(p), 0);
  int saved = dup(1);
  dup2(p[1], 1);
  fputs("a\nb\n", stdout);   /* the first write decides: not a terminal */
  fputs("c\n", stdout);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 4);
  CHECK_STR(buf, "a\nb\n");
  CHECK(!__flbf(stdout));
  fflush(stdout);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 2);
  CHECK_STR(buf, "c\n");
  dup2(saved, 1);
  close(saved);
  close(p[0]);
  close(p[1]);
  /* stderr is unbuffered. */
  CHECK_INT(__fbufsize(stderr), 0);
}

/* Mixed reading and writing with the seeks the standard requires. */
static void update_mode(void) {
  char buf[64];
  write_file("upd.txt", "0123456789abcdefghij", 20);
  FILE *f = fopen("upd.txt", "r+");
  CHECK_INT(getc(f), '0');
  CHECK_INT(getc(f), '1');
  /* The descriptor is ahead; SEEK_CUR works from the logical position. */
  CHECK_INT(fseek(f, 0, SEEK_CUR), 0);
  CHECK_INT(lseek(fileno(f), 0, SEEK_CUR), 2);
  CHECK_INT(ftell(f), 2);
  fputs("XY", f);
  CHECK_INT(ftell(f), 4);
  CHECK_INT(fseek(f, 1, SEEK_CUR), 0);
  CHECK_INT(getc(f), '5');
  CHECK_INT(fflush(f), 0);     /* gives back the read-ahead */
  CHECK_INT(lseek(fileno(f), 0, SEEK_CUR), 6);
  fputs("Z", f);
  CHECK_INT(fseek(f, -2, SEEK_END), 0);
  CHECK_INT(getc(f), 'i');
  fclose(f);
  CHECK_INT(slurp("upd.txt", buf, sizeof buf), 20);
  CHECK_STR(buf, "01XY45Z789abcdefghij");

  /* Append mode writes at the end whatever the position; ftell agrees. */
  f = fopen("upd.txt", "a+");
  CHECK_INT(getc(f), '0');
  fputs("++", f);
  CHECK_INT(ftell(f), 22);
  rewind(f);
  CHECK_INT(getc(f), '0');
  fclose(f);
  CHECK_INT(slurp("upd.txt", buf, sizeof buf), 22);
  CHECK_STR(buf + 20, "++");

  /* fgetpos / fsetpos. */
  f = fopen("upd.txt", "r");
  fpos_t pos;
  fseek(f, 7, SEEK_SET);
  CHECK_INT(fgetpos(f, &pos), 0);
  CHECK_INT(getc(f), '7');
  getc(f);
  CHECK_INT(fsetpos(f, &pos), 0);
  CHECK_INT(getc(f), '7');
  CHECK_INT(fseek(f, 0, 3), -1);
  fclose(f);
}

/* ungetc: eight bytes always fit before the buffer; the window start. */
static void pushback(void) {
  write_file("ug.txt", "abcdef", 6);
  FILE *f = fopen("ug.txt", "r");
  CHECK_INT(setvbuf(f, NULL, _IONBF, 0), 0);
  for (int i = 0; i < 8; i++) CHECK_INT(ungetc('0' + i, f), '0' + i);
  CHECK_INT(ungetc('x', f), EOF);
  for (int i = 7; i >= 0; i--) CHECK_INT(getc(f), '0' + i);
  CHECK_INT(getc(f), 'a');
  CHECK_INT(ungetc(EOF, f), EOF);
  fclose(f);

  /* Buffered: after a fill the window starts at the buffer; pushing back
   * over the first byte reaches into the pushback area. */
  f = fopen("ug.txt", "r");
  CHECK_INT(getc(f), 'a');
  CHECK_INT(ungetc('A', f), 'A');
  for (int i = 0; i < 8; i++) CHECK_INT(ungetc('0' + i, f), '0' + i);
  CHECK_INT(ungetc('y', f), EOF);
  CHECK_INT(getc(f), '7');
  char line[32];
  CHECK(fgets(line, sizeof line, f) != NULL);
  CHECK_STR(line, "6543210Abcdef");
  /* ungetc clears end of file and the byte is read again. */
  CHECK_INT(getc(f), EOF);
  CHECK(feof(f));
  CHECK_INT(ungetc('q', f), 'q');
  CHECK(!feof(f));
  CHECK_INT(getc(f), 'q');
  CHECK_INT(getc(f), EOF);
  /* A seek drops pushed-back bytes. */
  ungetc('z', f);
  fseek(f, 1, SEEK_SET);
  CHECK_INT(getc(f), 'b');
  fclose(f);
}

/* A large fread fills the caller's memory; a small user buffer works. */
static void big_and_small(void) {
  static char big[50000], back[50000];
  for (int i = 0; i < (int)sizeof big; i++) big[i] = (char)(i * 31 + 7);
  FILE *f = fopen("big.bin", "w");
  CHECK_INT(fwrite(big, 1, sizeof big, f), sizeof big);
  CHECK_INT(fclose(f), 0);
  f = fopen("big.bin", "r");
  CHECK_INT(fread(back, 1, 3, f), 3);
  CHECK_INT(fread(back + 3, 1, sizeof back - 3, f), sizeof back - 3);
  CHECK(memcmp(big, back, sizeof big) == 0);
  CHECK_INT(fread(back, 1, 1, f), 0);
  CHECK(feof(f));
  /* Element counts: only whole elements are reported. */
  rewind(f);
  fseek(f, -10, SEEK_END);
  CHECK_INT(fread(back, 4, 3, f), 2);
  CHECK_INT(fread(back, 0, 3, f), 0);
  fclose(f);

  char tiny[12];
  f = fopen("big.bin", "r");
  CHECK_INT(setvbuf(f, tiny, _IOFBF, sizeof tiny), 0);
  CHECK_INT(__fbufsize(f), 4);
  for (int i = 0; i < 100; i++) CHECK_INT(getc(f), (unsigned char)big[i]);
  fclose(f);
}

int main(void) {
  fill_pattern();
  round_trip(-1, 0, "default");
  round_trip(_IOFBF, 0, "full, own buffer");
  round_trip(_IOFBF, 100, "full, 100-byte user buffer");
  round_trip(_IOFBF, 4096, "full, 4096-byte user buffer");
  round_trip(_IOLBF, 64, "line, 64-byte user buffer");
  round_trip(_IONBF, 0, "unbuffered");
  line_buffered();
  stdout_on_pipe();
  update_mode();
  pushback();
  big_and_small();
  CHECK_INT(setvbuf(stdin, NULL, 7, 0), -1);
  return check_finish();
}
