// Pseudo-terminals: posix_openpt, grantpt, unlockpt, ptsname(_r), openpty,
// forkpty.  The devpts file system does the granting itself.
#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

// Opens the master side and asks the kernel for the number of its slave, from which the "/dev/pts"
// name is made. openpty joins these steps and forkpty adds a child process running on the slave.
extern "C" int posix_openpt(int flags) {
  int fd = open("/dev/ptmx", flags);
  // Linux reports exhausted pseudo-terminals as ENOSPC, where POSIX specifies EAGAIN.
  if (fd < 0 && errno == ENOSPC) errno = EAGAIN;
  return fd;
}

// With devpts the slave already belongs to the caller with mode 0620;
// only the descriptor is checked.
extern "C" int grantpt(int fd) {
  unsigned n;
  if (ioctl(fd, TIOCGPTN, &n) < 0) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

extern "C" int unlockpt(int fd) {
  // Zero clears the lock.
  int unlock = 0;
  return ioctl(fd, TIOCSPTLCK, &unlock);
}

extern "C" int ptsname_r(int fd, char* buffer, size_t size) {
  unsigned n;
  int saved = errno;
  if (ioctl(fd, TIOCGPTN, &n) < 0) {
    int e = errno;
    // The error is the return value, so errno is left as it was.
    errno = saved;
    return e;
  }
  char name[32];
  int len = snprintf(name, sizeof name, "/dev/pts/%u", n);
  // "/dev/pts/12" has 11 characters and needs a size of at least 12.
  if (!buffer || static_cast<size_t>(len) >= size) return ERANGE;
  memcpy(buffer, name, static_cast<size_t>(len) + 1);
  return 0;
}

extern "C" char* ptsname(int fd) {
  static char name[32];
  int e = ptsname_r(fd, name, sizeof name);
  if (e) {
    errno = e;
    return nullptr;
  }
  return name;
}

extern "C" int openpty(int* master, int* slave, char* name, const struct termios* settings,
                       const struct winsize* size) {
  int m = posix_openpt(O_RDWR | O_NOCTTY);
  if (m < 0) return -1;
  char path[32];
  // The slave cannot be opened while locked, so unlocking comes first. e keeps the first error,
  // which close could overwrite in errno.
  int e = unlockpt(m) < 0 ? errno : ptsname_r(m, path, sizeof path);
  int s = -1;
  if (!e) {
    s = open(path, O_RDWR | O_NOCTTY);
    if (s < 0) e = errno;
  }
  if (e) {
    close(m);
    errno = e;
    return -1;
  }
  if (settings) tcsetattr(s, TCSAFLUSH, settings);
  if (size) ioctl(s, TIOCSWINSZ, size);
  if (name) strcpy(name, path);
  *master = m;
  *slave = s;
  return 0;
}

extern "C" pid_t forkpty(int* master, char* name, const struct termios* settings,
                         const struct winsize* size) {
  int m, s;
  if (openpty(&m, &s, name, settings, size) < 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    int e = errno;
    close(m);
    close(s);
    errno = e;
    return -1;
  }
  if (pid == 0) {
    close(m);
    // _exit avoids flushing stdio buffers copied from the parent.
    if (login_tty(s) < 0) _exit(1);
    return 0;
  }
  // If the parent kept the slave open, the master would see no hangup when the child's side
  // closes.
  close(s);
  *master = m;
  return pid;
}
