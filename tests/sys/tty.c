/* Terminal functions on a pseudo-terminal pair. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "check.h"

/* Opens a pseudo-terminal pair and checks the terminal calls on it, with a pipe as the descriptor
   that is open but no terminal. The order matters: the slave is put in raw mode before bytes are
   sent through the pair, and orig is restored before the speed checks start from it. The session
   checks come last and run in a child, which can start a new session without disturbing the
   parent. CHECK_ERR clears errno before each call, so a value left by an earlier failure cannot
   satisfy it. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (e)); } while (0)

/* Digits come out lowest first and are copied back in reverse: 42 is stored as '2', '4' and
   written as "42". The do loop runs once even for 0, giving "0". */
static void put_num(char *p, unsigned v) {
  char d[12];
  int k = 0;
  do { d[k++] = (char)('0' + v % 10); v /= 10; } while (v);
  while (k) *p++ = d[--k];
  *p = 0;
}

/* Runs fn in a child (a raw fork: the child only makes system calls) and
 * returns its exit status. */
static int in_child(int (*fn)(int), int arg) {
  long pid = syscall(SYS_fork);
  /* The child must exit here, or it would go on to run the parent's checks as well. */
  if (pid == 0) syscall(SYS_exit_group, fn(arg));
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  /* The exit code sits in bits 8 to 15, so 0x0300 gives 3. If the wait fails, status stays -1 and
     the result is 255. */
  return (status >> 8) & 0xff;
}

/* Each step returns its own number, so the status seen by the parent names the one that failed.
   setsid comes first because only a session leader can take a controlling terminal. */
static int controlling(int slave) {
  if (setsid() < 0) return 1;
  if (ioctl(slave, TIOCSCTTY, 0) < 0) return 2;
  if (tcgetsid(slave) != getpid()) return 3;
  if (tcgetpgrp(slave) != getpgrp()) return 4;
  if (tcsetpgrp(slave, getpgrp()) != 0) return 5;
  errno = 0;
  if (tcsetpgrp(slave, 999999) != -1 || (errno != ESRCH && errno != EPERM)) return 6;
  return 0;
}

int main(void) {
  /* O_NOCTTY, here and on the slave, keeps the open from giving this process a controlling
     terminal, which the later tcgetsid check relies on. */
  int m = open("/dev/ptmx", O_RDWR | O_NOCTTY);
  if (m < 0) CHECK_SKIP("no /dev/ptmx");
  int zero = 0;
  unsigned n;
  /* The slave cannot be opened until this lock is cleared. */
  CHECK_INT(ioctl(m, TIOCSPTLCK, &zero), 0);
  CHECK_INT(ioctl(m, TIOCGPTN, &n), 0);
  char name[32] = "/dev/pts/";
  put_num(name + 9, n);
  int s = open(name, O_RDWR | O_NOCTTY);
  if (s < 0) CHECK_SKIP("cannot open the terminal side");

  CHECK_INT(isatty(s), 1);
  CHECK_INT(isatty(m), 1);
  int p[2];
  pipe(p);
  errno = 0;
  CHECK_INT(isatty(p[0]), 0);
  CHECK_INT(errno, ENOTTY);
  errno = 0;
  CHECK_INT(isatty(-1), 0);
  CHECK_INT(errno, EBADF);
  errno = 0;
  CHECK_INT(isatty(9999), 0);
  CHECK_INT(errno, EBADF);

  /* ttyname_r: exact-size buffers are too small; nothing past the buffer is touched */
  char buf[64];
  CHECK_INT(ttyname_r(s, buf, sizeof buf), 0);
  CHECK_STR(buf, name);
  size_t len = strlen(name);
  memset(buf, '#', sizeof buf);
  /* len leaves out the terminator: "/dev/pts/3" has 10 characters and needs 11 bytes. */
  CHECK_INT(ttyname_r(s, buf, len), ERANGE);
  CHECK(buf[len] == '#');
  CHECK_INT(ttyname_r(s, buf, 0), ERANGE);
  CHECK_INT(ttyname_r(s, buf, len + 1), 0);
  CHECK_STR(buf, name);
  CHECK_INT(ttyname_r(p[0], buf, sizeof buf), ENOTTY);
  CHECK_INT(ttyname_r(-1, buf, sizeof buf), EBADF);
  CHECK_STR(ttyname(s), name);
  errno = 0;
  CHECK(ttyname(p[1]) == 0);
  CHECK_INT(errno, ENOTTY);
  char ct[16];
  CHECK(ctermid(ct) == ct);
  CHECK_STR(ct, "/dev/tty");
  CHECK_STR(ctermid(0), "/dev/tty");

  /* attributes */
  struct termios t, orig;
  CHECK_INT(tcgetattr(s, &orig), 0);
  CHECK(orig.c_lflag & ICANON);
  t = orig;
  cfmakeraw(&t);
  CHECK(!(t.c_lflag & (ICANON | ECHO | ISIG)));
  CHECK_INT(t.c_cflag & CSIZE, CS8);
  CHECK_INT(t.c_cc[VMIN], 1);
  CHECK_INT(t.c_cc[VTIME], 0);
  CHECK_INT(tcsetattr(s, TCSANOW, &t), 0);
  struct termios back;
  CHECK_INT(tcgetattr(s, &back), 0);
  CHECK_HEX(back.c_lflag, t.c_lflag);
  CHECK_HEX(back.c_iflag, t.c_iflag);
  CHECK_INT(tcsetattr(s, TCSADRAIN, &t), 0);
  CHECK_INT(tcsetattr(s, TCSAFLUSH, &t), 0);
  /* an invalid action never becomes a read into the caller's record */
  int acts[] = {-1, -2, 3, 100, (int)0x80000000};
  for (unsigned i = 0; i < sizeof acts / sizeof acts[0]; i++) {
    struct termios pattern;
    memset(&pattern, 0x5a, sizeof pattern);
    struct termios copy = pattern;
    /* On Linux TCSETS is one above TCGETS, so adding an unchecked -1 to it would turn the write
       into a read over pattern. */
    CHECK_ERR(tcsetattr(s, acts[i], &pattern), EINVAL);
    CHECK(memcmp(&pattern, &copy, sizeof pattern) == 0);
  }
  CHECK_ERR(tcgetattr(p[0], &t), ENOTTY);
  CHECK_ERR(tcgetattr(-1, &t), EBADF);

  /* raw data through the pair */
  CHECK_INT(write(m, "xy\n", 3), 3);
  char in[8];
  CHECK_INT(read(s, in, sizeof in), 3);
  CHECK(memcmp(in, "xy\n", 3) == 0);
  CHECK_INT(tcdrain(s), 0);
  CHECK_INT(tcflush(s, TCIOFLUSH), 0);
  CHECK_ERR(tcflush(s, 77), EINVAL);
  CHECK_INT(tcflow(s, TCOON), 0);
  CHECK_INT(tcsendbreak(m, 0), 0);
  CHECK_INT(tcsetattr(s, TCSANOW, &orig), 0);

  /* speeds */
  t = orig;
  CHECK_INT(cfsetospeed(&t, B9600), 0);
  CHECK_INT(cfgetospeed(&t), B9600);
  CHECK_INT(cfgetispeed(&t), B9600);
  /* An input speed of 0 means the same as the output speed, so B9600 is still read back. */
  CHECK_INT(cfsetispeed(&t, 0), 0);
  CHECK_INT(cfgetispeed(&t), B9600);
  CHECK_INT(cfsetspeed(&t, B115200), 0);
  CHECK_INT(cfgetospeed(&t), B115200);
  /* Setting a speed may change only the baud bits. */
  CHECK_INT(t.c_cflag & ~CBAUD, orig.c_cflag & ~CBAUD);
  /* 12345 is a plain number, not a B constant; after both refusals the speed must still be
     B115200. */
  CHECK_ERR(cfsetospeed(&t, 12345), EINVAL);
  CHECK_ERR(cfsetispeed(&t, 0x20000), EINVAL);
  CHECK_INT(cfgetospeed(&t), B115200);

  /* window size */
  struct winsize ws = {24, 80, 0, 0}, got;
  /* The size belongs to the pair, so what the master sets is read from the slave. */
  CHECK_INT(tcsetwinsize(m, &ws), 0);
  CHECK_INT(tcgetwinsize(s, &got), 0);
  CHECK_INT(got.ws_row, 24);
  CHECK_INT(got.ws_col, 80);
  CHECK_ERR(tcgetwinsize(p[0], &got), ENOTTY);

  /* session and process group: not our controlling terminal, then in a
   * child's new session it is */
  CHECK_ERR(tcgetsid(s), ENOTTY);
  CHECK_INT(in_child(controlling, s), 0);

  close(s);
  close(m);
  return check_finish();
}
