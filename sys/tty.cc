// isatty, ttyname, ttyname_r, ctermid.
#include <errno.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "runtime/syscall.h"
#include "sys/descriptor.h"

// Recognises and names terminals. isatty takes a successful window size query as proof; ttyname_r
// begins with it, reads the link behind the descriptor's name, and accepts the path only if it
// leads to the same device and inode. ttyname keeps its result in one static buffer, so a later
// call overwrites it.
extern "C" int isatty(int fd) noexcept {
  struct winsize ws;
  long r = tarn::sys(SYS_ioctl, fd, TIOCGWINSZ, &ws);
  if (r == 0) return 1;
  tarn::set_errno(r == -EBADF ? EBADF : ENOTTY);
  return 0;
}

extern "C" int ttyname_r(int fd, char* buf, size_t size) noexcept {
  if (!isatty(fd)) return tarn::current_thread()->errno_value;
  if (!size) return ERANGE;
  char name[tarn::descriptor_path_size];
  tarn::descriptor_path(name, fd);
  long n = tarn::sys(SYS_readlink, name, buf, size);
  if (n < 0) return static_cast<int>(-n);
  // readlink cuts silently and adds no terminator, so a full buffer counts as too small: a 10-byte
  // path needs size 11.
  if (static_cast<size_t>(n) == size) return ERANGE;
  buf[n] = 0;
  struct stat by_name, by_fd;
  if (stat(buf, &by_name) || fstat(fd, &by_fd) || by_name.st_dev != by_fd.st_dev ||
      by_name.st_ino != by_fd.st_ino)
    return ENODEV;
  return 0;
}

extern "C" char* ttyname(int fd) noexcept {
  static char buf[32];
  int e = ttyname_r(fd, buf, sizeof buf);
  if (e) {
    tarn::set_errno(e);
    return nullptr;
  }
  return buf;
}

extern "C" char* ctermid(char* s) noexcept {
  static constexpr char name[] = "/dev/tty";
  if (!s) return const_cast<char*>(name);
  for (unsigned i = 0; i < sizeof name; i++) s[i] = name[i];
  return s;
}
