// fcntl and lockf.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <unistd.h>
#include "runtime/syscall.h"

// fcntl passes these structures to the kernel by address, so their layout must be the kernel's.
static_assert(sizeof(struct flock) == 32);
static_assert(__builtin_offsetof(struct flock, l_start) == 8);
static_assert(__builtin_offsetof(struct flock, l_pid) == 24);
static_assert(sizeof(struct f_owner_ex) == 8);

extern "C" int fcntl(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  // The argument may be an int, a pointer or absent. It is read as one register-wide word in each
  // case, and the kernel ignores it for commands that take none.
  unsigned long arg = va_arg(ap, unsigned long);
  va_end(ap);

  switch (cmd) {
    case F_SETFL:
      arg |= O_LARGEFILE;
      break;
    case F_SETLKW:
      // This command can wait for another process to release its lock, so it is a cancellation
      // point.
      return static_cast<int>(tarn::syscall_result(tarn::sys_cancellable(SYS_fcntl, fd, cmd, arg)));
    case F_GETOWN: {
      f_owner_ex owner;
      // Plain F_GETOWN reports a process group as a negative number, which looks like an error
      // code: group 500 would arrive as -500. The extended command gives type and id apart, so
      // -500 can be returned without touching errno.
      long r = tarn::sys(SYS_fcntl, fd, F_GETOWN_EX, &owner);
      if (r == -EINVAL) return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_fcntl, fd, F_GETOWN)));
      if (r < 0) return static_cast<int>(tarn::syscall_result(r));
      return owner.type == F_OWNER_PGRP ? -owner.pid : owner.pid;
    }
    case F_DUPFD_CLOEXEC: {
      long r = tarn::sys(SYS_fcntl, fd, F_DUPFD_CLOEXEC, arg);
      if (r != -EINVAL) return static_cast<int>(tarn::syscall_result(r));
      // Either the kernel does not know the command or the argument is bad:
      // a probe with argument 0 tells which.
      long probe = tarn::sys(SYS_fcntl, fd, F_DUPFD_CLOEXEC, 0);
      if (probe != -EINVAL) {
        // A successful probe made a real duplicate, which must not leak. It also shows that the
        // kernel knows the command, so the caller's argument was the bad one.
        if (probe >= 0) tarn::sys(SYS_close, probe);
        return static_cast<int>(tarn::syscall_result(-EINVAL));
      }
      r = tarn::sys(SYS_fcntl, fd, F_DUPFD, arg);
      if (r >= 0) tarn::sys(SYS_fcntl, r, F_SETFD, FD_CLOEXEC);
      return static_cast<int>(tarn::syscall_result(r));
    }
    default:
      break;
  }
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_fcntl, fd, cmd, arg)));
}

extern "C" int lockf(int fd, int op, off_t size) {
  struct flock l = {};
  l.l_type = F_WRLCK;
  // The range starts at the current file position, and a size of 0 reaches to the end of the file
  // however far it grows.
  l.l_whence = SEEK_CUR;
  l.l_len = size;
  switch (op) {
    case F_TEST:
      l.l_type = F_RDLCK;
      if (fcntl(fd, F_GETLK, &l) < 0) return -1;
      // F_GETLK sets the type to F_UNLCK when nothing stands in the way; a lock held by this
      // process does not count as a conflict either.
      if (l.l_type == F_UNLCK || l.l_pid == getpid()) return 0;
      tarn::set_errno(EACCES);
      return -1;
    case F_ULOCK:
      l.l_type = F_UNLCK;
      return fcntl(fd, F_SETLK, &l);
    case F_TLOCK:
      return fcntl(fd, F_SETLK, &l);
    case F_LOCK:
      return fcntl(fd, F_SETLKW, &l);
  }
  tarn::set_errno(EINVAL);
  return -1;
}
