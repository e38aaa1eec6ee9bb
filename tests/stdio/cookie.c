/* fopencookie: the user's operations, their failures, missing ones. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include "check.h"

/* An in-memory file serves as the cookie behind stdio streams. The four callbacks share one store:
   s_read and s_write copy at pos and advance it, s_seek moves it, and s_close counts calls. The
   test sets the fail and short_writes flags between stream calls, then compares what stdio reports
   with what the store holds. */
struct store {
  char data[4096];
  long pos, len;
  int fail_read, fail_write, fail_seek, closed, write_calls, short_writes;
};

static ssize_t s_read(void *c, char *buf, size_t n) {
  struct store *s = c;
  if (s->fail_read) { errno = EIO; return -1; }
  long k = s->len - s->pos;
  if (k > (long)n) k = (long)n;
  if (k > 7) k = 7;   /* short reads: the stream must keep asking */
  memcpy(buf, s->data + s->pos, (size_t)k);
  s->pos += k;
  return k;
}

static ssize_t s_write(void *c, const char *buf, size_t n) {
  struct store *s = c;
  s->write_calls++;
  if (s->fail_write) { errno = ENOSPC; return -1; }
  if (s->short_writes && n > 3) n = 3;
  memcpy(s->data + s->pos, buf, n);
  s->pos += (long)n;
  /* Only writing past the end grows len; overwriting earlier bytes leaves it as it is. */
  if (s->pos > s->len) s->len = s->pos;
  return (ssize_t)n;
}

static int s_seek(void *c, off_t *off, int whence) {
  struct store *s = c;
  if (s->fail_seek) { errno = ESPIPE; return -1; }
  long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->len;
  if (base + *off < 0) { errno = EINVAL; return -1; }
  s->pos = base + *off;
  *off = s->pos;
  return 0;
}

static int s_close(void *c) {
  struct store *s = c;
  s->closed++;
  /* The close result follows fail_write, so one flag makes both the write and the close fail. */
  return s->fail_write ? -1 : 0;
}

static const cookie_io_functions_t all = {s_read, s_write, s_seek, s_close};

int main(void) {
  static struct store s;
  FILE *f = fopencookie(&s, "w+", all);
  CHECK(f != NULL);
  s.short_writes = 1;
  fputs("hello, cookie world", f);
  CHECK_INT(s.write_calls, 0);
  /* At three bytes a call, the 19 bytes need seven s_write calls: six of 3 and one of 1. */
  CHECK_INT(fflush(f), 0);   /* partial writes are continued */
  CHECK_INT(s.len, 19);
  CHECK(memcmp(s.data, "hello, cookie world", 19) == 0);
  CHECK_INT(ftell(f), 19);
  rewind(f);
  char line[64];
  /* The text has no newline, so fgets goes on through reads of 7, 7 and 5 bytes until s_read
     returns 0. */
  CHECK(fgets(line, sizeof line, f) != NULL);
  CHECK_STR(line, "hello, cookie world");
  CHECK_INT(fseek(f, 7, SEEK_SET), 0);
  CHECK_INT(getc(f), 'c');
  CHECK_INT(ftell(f), 8);
  CHECK_INT(fseek(f, 0, 5), -1);
  CHECK_INT(errno, EINVAL);

  /* A failing write: error indicator, EOF from the flush. */
  fseek(f, 0, SEEK_END);
  s.fail_write = 1;
  fputs("more", f);
  CHECK_INT(fflush(f), EOF);
  CHECK(ferror(f));
  CHECK_INT(errno, ENOSPC);
  clearerr(f);
  /* A failing read. */
  s.fail_write = 0;
  s.fail_read = 1;
  /* rewind clears the error indicator, so the ferror below can only come from the failed read. */
  rewind(f);
  CHECK_INT(getc(f), EOF);
  CHECK(ferror(f) && !feof(f));
  /* A failing seek. */
  s.fail_seek = 1;
  CHECK_INT(fseek(f, 0, SEEK_SET), -1);
  CHECK_INT(ftell(f), -1);
  /* fclose returns the close function's result. */
  s.fail_write = 1;
  CHECK_INT(fclose(f), EOF);
  CHECK_INT(s.closed, 1);

  /* Missing functions: reads fail, writes pretend success, seeks are not
   * supported, close succeeds. */
  cookie_io_functions_t none = {0, 0, 0, 0};
  f = fopencookie(&s, "r+", none);
  CHECK_INT(getc(f), EOF);
  CHECK(ferror(f));
  clearerr(f);
  CHECK_INT(fseek(f, 0, SEEK_SET), -1);
  CHECK_INT(errno, ENOTSUP);
  CHECK_INT(fputs("into nothing", f), 0);
  CHECK_INT(fflush(f), 0);
  CHECK_INT(fclose(f), 0);
  CHECK(fopencookie(&s, "k", all) == NULL);
  CHECK_INT(errno, EINVAL);

  /* Read-only: writing sets the error. */
  memset(&s, 0, sizeof s);
  /* Zeroing the store also cleared fail_read, still set from above; otherwise the fread below
     would fail with EIO. */
  strcpy(s.data, "abc");
  s.len = 3;
  f = fopencookie(&s, "r", all);
  CHECK_INT(fputc('x', f), EOF);
  CHECK(ferror(f));
  /* Ten bytes are asked for; s_read gives 3, then 0, which sets end of file. */
  CHECK_INT(fread(line, 1, 10, f), 3);
  CHECK(feof(f));
  fclose(f);
  return check_finish();
}
