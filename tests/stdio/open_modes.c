/* Mode strings, fdopen, freopen of the standard streams, fclose of a
 * standard stream, and the open flags each mode gives. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>
#include "check.h"
#include "util.h"

static const struct {
  const char *mode;
  int access;   /* O_RDONLY / O_WRONLY / O_RDWR */
  int append, cloexec, readable, writable;
} modes[] = {
  {"r", O_RDONLY, 0, 0, 1, 0},   {"rb", O_RDONLY, 0, 0, 1, 0},  {"r+", O_RDWR, 0, 0, 1, 1},
  {"rb+", O_RDWR, 0, 0, 1, 1},   {"w", O_WRONLY, 0, 0, 0, 1},   {"w+", O_RDWR, 0, 0, 1, 1},
  {"a", O_WRONLY, 1, 0, 0, 1},   {"a+", O_RDWR, 1, 0, 1, 1},    {"re", O_RDONLY, 0, 1, 1, 0},
  {"we", O_WRONLY, 0, 1, 0, 1},  {"ab+e", O_RDWR, 1, 1, 1, 1},
};

static void mode_table(void) {
  for (unsigned i = 0; i < sizeof modes / sizeof modes[0]; i++) {
    write_file("m.txt", "data", 4);
    FILE *f = fopen("m.txt", modes[i].mode);
    CHECK(f != NULL);
    if (!f) continue;
    int fl = fcntl(fileno(f), F_GETFL);
    int fd_flags = fcntl(fileno(f), F_GETFD);
    if ((fl & O_ACCMODE) != modes[i].access || !!(fl & O_APPEND) != modes[i].append ||
        !!(fd_flags & FD_CLOEXEC) != modes[i].cloexec || !!__freadable(f) != modes[i].readable ||
        !!__fwritable(f) != modes[i].writable) {
      CHECK_NOTE("wrong flags for mode ");
      CHECK_NOTE(modes[i].mode);
      CHECK_NOTE("\n");
      check_failures++;
    }
    fclose(f);
    char buf[16];
    long n = slurp("m.txt", buf, sizeof buf);
    CHECK_INT(n, modes[i].mode[0] == 'w' ? 0 : 4);
  }
  /* Invalid first letters. */
  const char *bad[] = {"z", "", "+r", "x", "bw"};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    errno = 0;
    CHECK(fopen("m.txt", bad[i]) == NULL);
    CHECK_INT(errno, EINVAL);
    errno = 0;
    CHECK(fdopen(0, bad[i]) == NULL);
    CHECK_INT(errno, EINVAL);
  }
  /* Exclusive creation. */
  errno = 0;
  CHECK(fopen("m.txt", "wx") == NULL);
  CHECK_INT(errno, EEXIST);
  unlink("m.txt");
  FILE *f = fopen("m.txt", "wx");
  CHECK(f != NULL);
  fclose(f);
  errno = 0;
  CHECK(fopen("does/not/exist", "r") == NULL);
  CHECK_INT(errno, ENOENT);
}

static void fdopen_append(void) {
  int fd = open("ap.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  write(fd, "abc", 3);
  lseek(fd, 0, SEEK_SET);
  FILE *f = fdopen(fd, "a");
  CHECK(fcntl(fd, F_GETFL) & O_APPEND);
  fputs("de", f);
  CHECK_INT(ftell(f), 5);   /* pending output of an append stream counts from the end */
  fclose(f);
  char buf[16];
  slurp("ap.txt", buf, sizeof buf);
  CHECK_STR(buf, "abcde");
  /* A failing close is reported. */
  fd = open("ap.txt", O_RDONLY);
  f = fdopen(fd, "r");
  close(fd);
  errno = 0;
  CHECK_INT(fclose(f), EOF);
  CHECK_INT(errno, EBADF);
}

static void reopen_standard(void) {
  /* stdout to a file and back (the pending byte goes to a pipe first). */
  int saved = dup(1), p[2];
  pipe(p);
  dup2(p[1], 1);
  fputs("x", stdout);
  CHECK_INT(fwide(stdout, 0), -1);
  CHECK(freopen("out.txt", "w", stdout) == stdout);
  CHECK_INT(fwide(stdout, 0), 0);   /* orientation is reset */
  CHECK_INT(fileno(stdout), 1);
  fputs("to the file\n", stdout);
  fflush(stdout);
  char buf[64];
  slurp("out.txt", buf, sizeof buf);
  CHECK_STR(buf, "to the file\n");
  /* With a null path only the mode changes. */
  CHECK(freopen(NULL, "a", stdout) == stdout);
  CHECK(fcntl(1, F_GETFL) & O_APPEND);
  fputs("more\n", stdout);
  fflush(stdout);
  slurp("out.txt", buf, sizeof buf);
  CHECK_STR(buf, "to the file\nmore\n");
  dup2(saved, 1);
  close(saved);
  CHECK_INT(drain_fd(p[0], buf, sizeof buf), 1);

  /* stdin from a file. */
  write_file("in.txt", "line\n", 5);
  CHECK(freopen("in.txt", "r", stdin) == stdin);
  CHECK(fgets(buf, sizeof buf, stdin) != NULL);
  CHECK_STR(buf, "line\n");
  CHECK_INT(getchar(), EOF);
  CHECK(feof(stdin));
  /* freopen clears end of file and error state. */
  CHECK(freopen("in.txt", "r", stdin) == stdin);
  CHECK(!feof(stdin));
  CHECK_INT(getchar(), 'l');

  /* fclose of a standard stream closes the descriptor; the record stays
   * usable by freopen, which may reuse the free descriptor number. */
  CHECK_INT(fclose(stdin), 0);
  CHECK_INT(fcntl(0, F_GETFD), -1);
  CHECK(freopen("in.txt", "r", stdin) == stdin);
  CHECK_INT(fileno(stdin), 0);
  CHECK_INT(getchar(), 'l');
  /* A failing reopen closes the stream. */
  CHECK(freopen("does/not/exist", "r", stdin) == NULL);
  CHECK_INT(fcntl(0, F_GETFD), -1);
}

int main(void) {
  mode_table();
  fdopen_append();
  reopen_standard();
  return check_finish();
}
