/* getentropy, gethostid from a fixture "/etc/hostid", and the login
 * accounting functions that find nothing. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>
#include <utmp.h>
#include <utmpx.h>
#include "../check.h"

int main(void) {
  /* getentropy: up to 256 bytes, and the bytes change. */
  unsigned char a[256], b[256];
  memset(a, 0, sizeof a);
  memset(b, 0, sizeof b);
  CHECK_INT(getentropy(a, sizeof a), 0);
  CHECK_INT(getentropy(b, sizeof b), 0);
  CHECK(memcmp(a, b, sizeof a) != 0);
  int zeros = 0;
  for (int i = 0; i < 256; i++) zeros += a[i] == 0;
  CHECK(zeros < 16);
  CHECK_INT(getentropy(a, 0), 0);
  errno = 0;
  CHECK_INT(getentropy(a, 257), -1);
  CHECK_INT(errno, EIO);

  /* Login records: none to read, none written. */
  setutent();
  CHECK(getutent() == NULL);
  struct utmp u;
  memset(&u, 0, sizeof u);
  u.ut_type = USER_PROCESS;
  strcpy(u.ut_line, "pts/0");
  CHECK(getutline(&u) == NULL);
  CHECK(getutid(&u) == NULL);
  CHECK(pututline(&u) == NULL);
  struct utmp *r = &u;
  CHECK_INT(getutent_r(&u, &r), -1);
  CHECK(r == NULL);
  endutent();
  setutxent();
  CHECK(getutxent() == NULL);
  endutxent();
  CHECK_INT(sizeof(struct utmp), 384);
  CHECK_INT(sizeof(struct utmpx), 384);

  /* gethostid reads the 4-byte identifier from "/etc/hostid". */
  if (unshare(CLONE_NEWNS) != 0) CHECK_SKIP("no mount namespace (needs root)");
  if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0 ||
      mount("none", "/etc", "tmpfs", 0, NULL) != 0)
    CHECK_SKIP("cannot mount a private /etc");
  CHECK_INT(gethostid(), 0);
  int fd = open("/etc/hostid", O_CREAT | O_WRONLY, 0644);
  unsigned id = 0x8a0b1c2du;
  CHECK_INT(write(fd, &id, 4), 4);
  close(fd);
  CHECK_INT(gethostid(), (long)(int)0x8a0b1c2du);
  return check_finish();
}
