// dup, dup2, dup3.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include "runtime/syscall.h"

extern "C" int dup(int fd) noexcept { return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_dup, fd))); }

extern "C" int dup2(int old_fd, int new_fd) noexcept {
  long r;
  // The kernel reports EBUSY when new_fd is just being opened by another thread, a state that
  // passes, so the call is repeated.
  do r = tarn::sys(SYS_dup2, old_fd, new_fd);
  while (r == -EBUSY);
  return static_cast<int>(tarn::syscall_result(r));
}

extern "C" int dup3(int old_fd, int new_fd, int flags) noexcept {
  // dup2 accepts equal descriptors and returns them unchanged, so the fallback below would miss
  // this error.
  if (old_fd == new_fd) return static_cast<int>(tarn::syscall_result(-EINVAL));
  long r;
  if (flags) {
    do r = tarn::sys(SYS_dup3, old_fd, new_fd, flags);
    while (r == -EBUSY);
    if (r != -ENOSYS) return static_cast<int>(tarn::syscall_result(r));
    // Without the newer call only O_CLOEXEC can be imitated, by a separate fcntl after dup2.
    if (flags & ~O_CLOEXEC) return static_cast<int>(tarn::syscall_result(-EINVAL));
  }
  do r = tarn::sys(SYS_dup2, old_fd, new_fd);
  while (r == -EBUSY);
  if (r >= 0 && (flags & O_CLOEXEC)) tarn::sys(SYS_fcntl, new_fd, F_SETFD, FD_CLOEXEC);
  return static_cast<int>(tarn::syscall_result(r));
}
