// open, openat, creat.
#include <fcntl.h>
#include <stdarg.h>
#include "runtime/syscall.h"

namespace {

// O_TMPFILE contains the O_DIRECTORY bit, so all its bits must match; a plain & test would make an
// O_DIRECTORY open read a mode nobody passed.
inline bool takes_mode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takes_mode(flags)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  long fd = tarn::sys_cancellable(SYS_open, path, flags | O_LARGEFILE, mode);
  // A kernel that does not know O_CLOEXEC ignores it in open, so the descriptor flag is set again
  // here, and only on a real descriptor.
  if (fd >= 0 && (flags & O_CLOEXEC)) tarn::sys(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  return static_cast<int>(tarn::syscall_result(fd));
}

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takes_mode(flags)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return static_cast<int>(
      tarn::syscall_result(tarn::sys_cancellable(SYS_openat, dirfd, path, flags | O_LARGEFILE, mode)));
}

extern "C" int creat(const char* path, mode_t mode) { return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode); }
