/* Pseudo-terminals: the master/slave pair by hand and through openpty,
 * and a child on a new terminal through forkpty. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include "../check.h"

static long read_some(int fd, char *buf, size_t size) {
  long n = read(fd, buf, size - 1);
  buf[n > 0 ? n : 0] = 0;
  return n;
}

int main(void) {
  int m = posix_openpt(O_RDWR | O_NOCTTY);
  if (m < 0) CHECK_SKIP("no /dev/ptmx");
  CHECK_INT(grantpt(m), 0);
  CHECK_INT(unlockpt(m), 0);
  char *name = ptsname(m);
  CHECK(name && strncmp(name, "/dev/pts/", 9) == 0);
  char small[8];
  CHECK_INT(ptsname_r(m, small, sizeof small), ERANGE);
  char copy[64];
  CHECK_INT(ptsname_r(m, copy, sizeof copy), 0);
  CHECK_STR(copy, name);
  int s = open(name, O_RDWR | O_NOCTTY);
  CHECK(s >= 0);
  char buf[128];
  CHECK_INT(write(m, "typed\n", 6), 6);
  CHECK_INT(read_some(s, buf, sizeof buf), 6);
  CHECK_STR(buf, "typed\n");
  close(s);
  close(m);

  /* Not a terminal at all. */
  int p[2];
  CHECK_INT(pipe(p), 0);
  CHECK_INT(ptsname_r(p[0], copy, sizeof copy), ENOTTY);
  errno = 0;
  CHECK(ptsname(p[0]) == NULL);
  CHECK_INT(errno, ENOTTY);
  CHECK_INT(grantpt(p[0]), -1);
  close(p[0]);
  close(p[1]);

  /* openpty applies the window size and settings and names the slave. */
  struct winsize ws = {40, 132, 0, 0}, got;
  struct termios raw;
  int m2, s2;
  char path[64];
  CHECK_INT(openpty(&m2, &s2, path, NULL, &ws), 0);
  CHECK(strncmp(path, "/dev/pts/", 9) == 0);
  CHECK_INT(ioctl(s2, TIOCGWINSZ, &got), 0);
  CHECK_INT(got.ws_row, 40);
  CHECK_INT(got.ws_col, 132);
  CHECK_INT(tcgetattr(s2, &raw), 0);
  cfmakeraw(&raw);
  close(s2);
  close(m2);
  CHECK_INT(openpty(&m2, &s2, NULL, &raw, NULL), 0);
  struct termios now;
  CHECK_INT(tcgetattr(s2, &now), 0);
  CHECK_INT(now.c_lflag & ECHO, 0);
  close(s2);
  close(m2);

  /* forkpty: the child's standard streams are the new terminal, which is
   * its controlling terminal. */
  int fm;
  pid_t pid = forkpty(&fm, NULL, NULL, NULL);
  CHECK(pid >= 0);
  if (pid == 0) {
    int tty = open("/dev/tty", O_RDWR);
    const char *msg = tty >= 0 && isatty(0) && isatty(1) && isatty(2) ? "child ok\n" : "child bad\n";
    if (write(1, msg, strlen(msg)) < 0) _exit(2);
    _exit(0);
  }
  /* The line can come in more than one piece. */
  size_t used = 0;
  while (used < sizeof buf - 1 && !memchr(buf, '\n', used)) {
    long n = read(fm, buf + used, sizeof buf - 1 - used);
    if (n <= 0) break;
    used += (size_t)n;
  }
  buf[used] = 0;
  CHECK_STR(buf, "child ok\r\n");
  int status;
  CHECK_INT(waitpid(pid, &status, 0), pid);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(fm);
  return check_finish();
}
