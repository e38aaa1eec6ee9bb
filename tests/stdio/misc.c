/* Temporary files and names, perror, remove and rename, the buffer
 * inspection functions, getw/putw, fileno, and explicit locking. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>
#include "check.h"
#include "util.h"

/* Checks the stdio calls that deal with names, descriptors and stream internals. main() runs five
   independent tests in turn and returns what check_finish() gives. The generated names go through
   name_ok(), which wants the prefix followed by exactly six characters, each in A-P or a-p, so
   "/tmp/temp_" plus "aBcDeF" passes and a digit fails. Several tests create files by relative
   name, so the current directory must be writable. */
static int name_ok(const char *name, const char *prefix) {
  size_t l = strlen(prefix);
  if (strncmp(name, prefix, l) != 0 || strlen(name) != l + 6) return 0;
  for (int i = 0; i < 6; i++) {
    char c = name[l + i];
    if (!((c >= 'A' && c <= 'P') || (c >= 'a' && c <= 'p'))) return 0;
  }
  return 1;
}

static void temporary(void) {
  FILE *f = tmpfile();
  CHECK(f != NULL);
  fputs("scratch", f);
  rewind(f);
  char buf[64];
  CHECK(fgets(buf, sizeof buf, f) && strcmp(buf, "scratch") == 0);
  CHECK_INT(fcntl(fileno(f), F_GETFL) & O_ACCMODE, O_RDWR);
  fclose(f);

  char name[L_tmpnam];
  CHECK(tmpnam(name) == name);
  CHECK(name_ok(name, "/tmp/tmpnam_"));
  char *s = tmpnam(NULL);
  CHECK(s != NULL && name_ok(s, "/tmp/tmpnam_"));
  char *t = tempnam(NULL, NULL);
  CHECK(t && name_ok(t, "/tmp/temp_"));
  free(t);
  t = tempnam(".", "pre");
  CHECK(t && name_ok(t, "./pre_"));
  free(t);
  static char longdir[5000];
  /* The static array is zeroed, so the 4080 bytes stay terminated. With "/", the eight prefix
     bytes, "_" and six more characters the name reaches 4096 bytes before its terminator, one too
     many for Linux's PATH_MAX. */
  memset(longdir, 'd', 4080);
  errno = 0;
  CHECK(tempnam(longdir, "12345678") == NULL);
  CHECK_INT(errno, ENAMETOOLONG);
}

static void messages(void) {
  int p[2];
  pipe(p);
  /* Descriptor 2 points at the pipe only while perror() runs and is restored before the first
     check, so the pipe holds nothing but the three messages. */
  int saved = dup(2);
  dup2(p[1], 2);
  errno = ENOENT;
  perror("open");
  errno = EACCES;
  perror(NULL);
  errno = EINVAL;
  perror("");
  dup2(saved, 2);
  close(saved);
  char buf[256];
  drain_fd(p[0], buf, sizeof buf);
  CHECK_STR(buf, "open: No such file or directory\nPermission denied\nInvalid argument\n");
  CHECK_INT(fwide(stderr, 0), 0);   /* perror never fixes the orientation */
  close(p[0]);
  close(p[1]);
}

static void files(void) {
  write_file("a.txt", "a", 1);
  CHECK_INT(rename("a.txt", "b.txt"), 0);
  CHECK_INT(access("a.txt", F_OK), -1);
  CHECK_INT(remove("b.txt"), 0);
  CHECK_INT(access("b.txt", F_OK), -1);
  mkdir("dir", 0755);
  CHECK_INT(remove("dir"), 0);
  CHECK_INT(access("dir", F_OK), -1);
  errno = 0;
  CHECK_INT(remove("dir"), -1);
  CHECK_INT(errno, ENOENT);
}

static void inspection(void) {
  FILE *f = fopen("i.txt", "w+");
  CHECK(!__freading(f) && !__fwriting(f));
  fputs("12345", f);
  CHECK(__fwriting(f) && !__freading(f));
  CHECK_INT(__fpending(f), 5);
  CHECK(__fbufsize(f) >= BUFSIZ);
  CHECK(__freadable(f) && __fwritable(f) && !__flbf(f));
  CHECK_INT(__fsetlocking(f, FSETLOCKING_BYCALLER), 0);
  __fpurge(f);   /* pending output discarded */
  CHECK_INT(__fpending(f), 0);
  fputs("abc", f);
  rewind(f);
  CHECK_INT(getc(f), 'a');
  CHECK(__freading(f));
  /* Of "abc", getc() took the 'a', which leaves 2 bytes. __freadptrinc() then skips 'b' without
     reading it, getc() takes 'c', and the empty buffer gives a null pointer. */
  CHECK_INT(__freadahead(f), 2);
  size_t n = 0;
  const char *p = __freadptr(f, &n);
  CHECK(p && n == 2 && p[0] == 'b');
  __freadptrinc(f, 1);
  CHECK_INT(getc(f), 'c');
  CHECK(__freadptr(f, &n) == NULL);
  __fseterr(f);
  CHECK(ferror(f));
  fclose(f);

  /* getw / putw, and fileno of a stream without a descriptor. */
  f = tmpfile();
  CHECK_INT(putw(0x12345678, f), 0);
  /* -2 rather than -1, because a stored -1 would read back the same as EOF. */
  CHECK_INT(putw(-2, f), 0);
  rewind(f);
  CHECK_INT(getw(f), 0x12345678);
  CHECK_INT(getw(f), -2);
  CHECK_INT(getw(f), EOF);
  fclose(f);
  char mem[8];
  f = fmemopen(mem, sizeof mem, "r");
  errno = 0;
  CHECK_INT(fileno(f), -1);
  CHECK_INT(errno, EBADF);
  fclose(f);
}

static void locking(void) {
  FILE *f = tmpfile();
  CHECK_INT(ftrylockfile(f), 0);
  CHECK_INT(ftrylockfile(f), 0);   /* recursive for its owner */
  /* This is the third level of the lock, hence the three funlockfile() calls that follow. */
  flockfile(f);
  CHECK_INT(putc('a', f), 'a');    /* the owner's own operations go on */
  fputs("bc", f);
  funlockfile(f);
  funlockfile(f);
  funlockfile(f);
  flockfile(f);
  funlockfile(f);
  CHECK_INT(ftell(f), 3);
  fclose(f);
  /* A stream closed while its owner still holds it. */
  f = tmpfile();
  flockfile(f);
  CHECK_INT(fclose(f), 0);
  f = tmpfile();
  flockfile(f);
  funlockfile(f);
  fclose(f);
}

int main(void) {
  temporary();
  messages();
  files();
  inspection();
  locking();
  return check_finish();
}
