/* Temporary names: mkstemp and its forms, mkdtemp, mktemp, bad templates. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "check.h"

/* Makes temporary files, directories and names from templates and checks the result, then does the
   same with templates that must be refused. Successful calls rewrite the caller's array in place,
   so the arrays are writable and are read back after each call. The refused ones must report an
   error and, apart from mktemp, leave the template as it was. */
static int letters_only(const char *p, int n) {
  for (int i = 0; i < n; i++)
    if (!((p[i] >= 'A' && p[i] <= 'P') || (p[i] >= 'a' && p[i] <= 'p'))) return 0;
  return 1;
}

static void test_good(void) {
  char t[] = "tmpXXXXXX";
  int fd = mkstemp(t);
  CHECK(fd >= 0);
  CHECK(memcmp(t, "tmp", 3) == 0 && letters_only(t + 3, 6));
  struct stat st;
  CHECK_INT(fstat(fd, &st), 0);
  /* A umask can only clear bits, so a usual 022 leaves 0600 unchanged. */
  CHECK_INT(st.st_mode & 0777, 0600);
  CHECK_INT(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
  CHECK_INT(fcntl(fd, F_GETFD), 0);
  close(fd);

  /* names differ from call to call; an existing name is never reused */
  char u[] = "tmpXXXXXX";
  fd = mkstemp(u);
  CHECK(fd >= 0 && strcmp(t, u) != 0);
  close(fd);

  char s[] = "preXXXXXX.txt";
  /* The 4 counts ".txt", so the letters fill offsets 3 to 8 and the suffix starts at 9. */
  fd = mkstemps(s, 4);
  CHECK(fd >= 0);
  CHECK(letters_only(s + 3, 6) && strcmp(s + 9, ".txt") == 0);
  close(fd);

  char o[] = "oXXXXXXsuf";
  /* O_WRONLY is passed on purpose: the access mode must still come out as O_RDWR, while O_APPEND
     is kept. */
  fd = mkostemps(o, 3, O_CLOEXEC | O_APPEND | O_WRONLY);
  CHECK(fd >= 0);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  CHECK_INT(fcntl(fd, F_GETFL) & (O_ACCMODE | O_APPEND), O_RDWR | O_APPEND);
  close(fd);
  char c[] = "cXXXXXX";
  fd = mkostemp(c, O_CLOEXEC);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  close(fd);

  char d[] = "dirXXXXXX";
  CHECK(mkdtemp(d) == d);
  CHECK_INT(stat(d, &st), 0);
  CHECK(S_ISDIR(st.st_mode));
  CHECK_INT(st.st_mode & 0777, 0700);

  char m[] = "mXXXXXX";
  CHECK(mktemp(m) == m);
  CHECK(letters_only(m + 1, 6));
  CHECK_INT(stat(m, &st), -1);   /* only a name, nothing created */
}

static void test_bad(void) {
  /* A suffix length moves where the six X's must end: "XXXXXXab" with 3 leaves only five
     characters before the suffix, and with 9 the suffix is longer than the string. Negative and
     huge lengths probe the bounds arithmetic. */
  struct { const char *tmpl; int suffix; } cases[] = {
    {"tmpXXXXX", 0}, {"XXXXX", 0}, {"", 0}, {"tmpXXXXXXa", 0}, {"tmpXXXXXY", 0},
    {"XXXXXXab", 3}, {"XXXXXXab", 9}, {"XXXXXX", 1}, {"abXXXXXX", -1}, {"abXXXXXX", -100},
    {"abXXXXXX", 0x7fffffff},
  };
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    /* a guard on each side shows nothing outside the template is touched */
    char buf[40];
    memset(buf, '#', sizeof buf);
    size_t n = strlen(cases[i].tmpl);
    memcpy(buf + 8, cases[i].tmpl, n + 1);
    errno = 0;
    int fd = mkostemps(buf + 8, cases[i].suffix, 0);
    if (fd != -1 || errno != EINVAL) { CHECK_NOTE("case "); CHECK_NOTE_NUM(i); CHECK_NOTE("\n"); }
    CHECK_INT(fd, -1);
    CHECK_INT(errno, EINVAL);
    CHECK(memcmp(buf + 8, cases[i].tmpl, n + 1) == 0);
    for (int k = 0; k < 8; k++) CHECK(buf[k] == '#');
    for (size_t k = 8 + n + 1; k < sizeof buf; k++) CHECK(buf[k] == '#');
  }
  errno = 0;
  CHECK_INT(mkstemp(0), -1);
  CHECK_INT(errno, EINVAL);
  char t[] = "tmpXXXXY";
  errno = 0;
  CHECK(mkdtemp(t) == 0);
  CHECK_INT(errno, EINVAL);
  CHECK_STR(t, "tmpXXXXY");
  char m[] = "mXXXXX";
  errno = 0;
  /* mktemp returns its argument even on failure, so only the emptied string and errno tell. */
  CHECK(mktemp(m) == m);
  CHECK_INT(errno, EINVAL);
  CHECK_STR(m, "");
  /* a directory that is not there: the template comes back intact */
  char missing[] = "nowhere/tXXXXXX";
  errno = 0;
  CHECK_INT(mkstemp(missing), -1);
  CHECK_INT(errno, ENOENT);
  CHECK_STR(missing, "nowhere/tXXXXXX");
  char missing_dir[] = "nowhere/dXXXXXX";
  CHECK(mkdtemp(missing_dir) == 0);
  CHECK_STR(missing_dir, "nowhere/dXXXXXX");
}

int main(void) {
  test_good();
  test_bad();
  return check_finish();
}
