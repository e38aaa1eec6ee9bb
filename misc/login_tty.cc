// login_tty: make a terminal the controlling terminal and standard streams
// of a new session.
#include <sys/ioctl.h>
#include <unistd.h>
#include <utmp.h>

extern "C" int login_tty(int fd) {
  setsid();
  if (ioctl(fd, TIOCSCTTY, 0) < 0) return -1;
  for (int i = 0; i < 3; i++)
    if (dup2(fd, i) < 0) return -1;
  if (fd > 2) close(fd);
  return 0;
}
