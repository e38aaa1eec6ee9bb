/* Directory streams and scandir on real directories. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "check.h"

/* Builds small directories in the working directory and reads them back through streams, scandir
   and raw getdents records. The order in which a file system lists entries is not fixed, so the
   stream test relies on counts and on the first name it saw, while the scandir test checks order
   only after sorting. Names are created once and never removed, apart from one directory, so the
   tests need an empty place to start. The macro clears errno first, so that a stale value cannot
   pass for the expected one. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (e)); } while (0)

/* Digits come out lowest first and are copied back in reverse, so 120 is stored as 0, 2, 1. The do
   loop makes 0 yield one digit. i must not be negative, and buf must have room for the prefix, the
   digits and the terminator. */
static void make_name(char *buf, const char *prefix, int i) {
  char digits[12];
  int k = 0;
  do { digits[k++] = (char)('0' + i % 10); i /= 10; } while (i);
  size_t n = strlen(prefix);
  memcpy(buf, prefix, n);
  while (k) buf[n++] = digits[--k];
  buf[n] = 0;
}

static int touch(const char *path) {
  int fd = open(path, O_CREAT | O_WRONLY, 0600);
  if (fd < 0) return -1;
  return close(fd);
}

static void test_stream(void) {
  CHECK_INT(mkdir("d", 0700), 0);
  const char *names[] = {"one", "two", "three", "four", "five"};
  for (int i = 0; i < 5; i++) {
    char p[32] = "d/";
    strcat(p, names[i]);
    CHECK_INT(touch(p), 0);
  }
  CHECK_INT(mkdir("d/sub", 0700), 0);
  DIR *d = opendir("d");
  CHECK(d != 0);
  if (!d) return;
  int fd = dirfd(d);
  CHECK(fd >= 0);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  int seen = 0, dots = 0, subdirs = 0;
  long pos_after_first = -1;
  char first[256] = "";
  struct dirent *e;
  /* readdir returns null both at the end and on error; only errno tells the two apart. */
  errno = 0;
  while ((e = readdir(d))) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) { dots++; continue; }
    if (!seen) { strcpy(first, e->d_name); }
    seen++;
    if (e->d_type == DT_DIR) subdirs++;
    /* The position is taken after the first real entry, for the seekdir check further down. */
    if (seen == 1) pos_after_first = telldir(d);
  }
  CHECK_INT(errno, 0);
  CHECK_INT(seen, 6);
  CHECK_INT(dots, 2);
  CHECK_INT(subdirs, 1);
  CHECK(readdir(d) == 0);
  rewinddir(d);
  CHECK_INT(telldir(d), 0);
  int again = 0;
  while ((e = readdir(d))) again++;
  /* Six created names plus the two dot entries. */
  CHECK_INT(again, 8);
  /* seekdir back to just after an entry: the next one read follows it */
  seekdir(d, pos_after_first);
  CHECK_INT(telldir(d), pos_after_first);
  e = readdir(d);
  /* Seeing the first name again would mean that the seek landed before that entry. */
  CHECK(e != 0 && strcmp(e->d_name, first) != 0);

  /* readdir_r copies the entry and reports the end with a null result */
  rewinddir(d);
  struct dirent ent, *res;
  int n = 0;
  /* readdir_r reports errors through its return value, so this marker must still be there after
     the loop. */
  errno = 1234;
  while (readdir_r(d, &ent, &res) == 0 && res) {
    CHECK(res == &ent);
    n++;
  }
  CHECK_INT(n, 8);
  CHECK(res == 0);
  CHECK_INT(errno, 1234);
  CHECK_INT(closedir(d), 0);
  /* The stream owns its descriptor, and closedir must have closed it. */
  CHECK_ERR(fcntl(fd, F_GETFD), EBADF);

  CHECK(opendir("missing") == 0 && errno == ENOENT);
  CHECK(opendir("d/one") == 0 && errno == ENOTDIR);

  /* fdopendir: directories only, not O_PATH descriptors */
  fd = open("d", O_RDONLY | O_DIRECTORY);
  d = fdopendir(fd);
  CHECK(d != 0);
  /* The descriptor was opened without O_CLOEXEC, so the flag shows that fdopendir set it. */
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  if (d) closedir(d);
  fd = open("d/one", O_RDONLY);
  errno = 0;
  CHECK(fdopendir(fd) == 0);
  CHECK_INT(errno, ENOTDIR);
  /* After a refused fdopendir the descriptor still belongs to the caller; after success closedir
     releases it. */
  close(fd);
  fd = open("d", O_PATH);
  errno = 0;
  CHECK(fdopendir(fd) == 0);
  CHECK_INT(errno, EBADF);
  close(fd);
  errno = 0;
  CHECK(fdopendir(-1) == 0);
  CHECK_INT(errno, EBADF);

  /* a directory removed while open just ends */
  CHECK_INT(mkdir("doomed", 0700), 0);
  d = opendir("doomed");
  CHECK_INT(rmdir("doomed"), 0);
  errno = 0;
  CHECK(readdir(d) == 0);
  CHECK_INT(errno, 0);
  closedir(d);
}

static int not_hidden(const struct dirent *e) { return e->d_name[0] != '.'; }
static int only_v(const struct dirent *e) { return e->d_name[0] == 'v'; }

static void test_scandir(void) {
  enum { count = 3000 };
  CHECK_INT(mkdir("many", 0700), 0);
  char path[64];
  for (int i = 0; i < count; i++) {
    make_name(path, "many/f", i);
    if (touch(path)) { CHECK(0); return; }
  }
  struct dirent **list;
  /* A successful scandir must leave errno as it was, so it is given a nonzero value to preserve. */
  errno = 77;
  int n = scandir("many", &list, not_hidden, alphasort);
  CHECK_INT(n, count);
  CHECK_INT(errno, 77);
  if (n != count) return;
  int ordered = 1;
  /* Using >= also catches a name that is listed twice. */
  for (int i = 1; i < n; i++)
    if (strcmp(list[i - 1]->d_name, list[i]->d_name) >= 0) ordered = 0;
  CHECK(ordered);
  /* every name once: f0 .. f2999 in byte order */
  CHECK_STR(list[0]->d_name, "f0");
  CHECK_STR(list[1]->d_name, "f1");
  CHECK_STR(list[2]->d_name, "f10");
  /* Bytes decide, not numbers: "f999" sorts after "f2999" because '9' is above '2'. */
  CHECK_STR(list[n - 1]->d_name, "f999");
  /* Each entry is its own allocation, separate from the array. */
  for (int i = 0; i < n; i++) free(list[i]);
  free(list);

  /* without a filter the dot entries come too; without compar no sorting needed */
  n = scandir("many", &list, 0, 0);
  CHECK_INT(n, count + 2);
  for (int i = 0; i < n; i++) free(list[i]);
  free(list);

  CHECK_INT(mkdir("ver", 0700), 0);
  const char *vnames[] = {"v10", "v9", "v1.2", "v1.10", "v01", "x"};
  for (int i = 0; i < 6; i++) {
    char p[32] = "ver/";
    strcat(p, vnames[i]);
    touch(p);
  }
  n = scandir("ver", &list, only_v, versionsort);
  CHECK_INT(n, 5);
  if (n == 5) {
    /* Digit runs compare as numbers, so 2 comes before 10 and 9 before 10, while a leading zero
       puts v01 first. */
    const char *want[] = {"v01", "v1.2", "v1.10", "v9", "v10"};
    for (int i = 0; i < 5; i++) CHECK_STR(list[i]->d_name, want[i]);
    for (int i = 0; i < n; i++) free(list[i]);
    free(list);
  }
  n = scandir("ver", &list, 0, alphasort);
  CHECK_INT(n, 8);
  if (n == 8) {
    CHECK_STR(list[0]->d_name, ".");
    CHECK_STR(list[1]->d_name, "..");
    CHECK_STR(list[2]->d_name, "v01");
    for (int i = 0; i < n; i++) free(list[i]);
    free(list);
  }
  CHECK_ERR(scandir("nowhere", &list, 0, 0), ENOENT);
  CHECK_ERR(scandir("ver/x", &list, 0, 0), ENOTDIR);

  /* getdents gives raw records */
  int fd = open("ver", O_RDONLY | O_DIRECTORY);
  char buf[4096];
  long got = getdents(fd, (struct dirent *)buf, sizeof buf);
  CHECK(got > 0);
  int recs = 0;
  /* Records differ in length, so each one's d_reclen leads to the next. */
  for (long off = 0; off < got; recs++) off += ((struct dirent *)(buf + off))->d_reclen;
  CHECK_INT(recs, 8);
  close(fd);
  CHECK_ERR(getdents(-1, (struct dirent *)buf, sizeof buf), EBADF);
}

int main(void) {
  test_stream();
  test_scandir();
  return check_finish();
}
