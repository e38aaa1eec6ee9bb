// pipe and pipe2.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include "runtime/syscall.h"

// Makes pipes, setting the requested flags in the same kernel call where pipe2 exists and
// otherwise with fcntl on each end afterwards.
extern "C" int pipe(int fds[2]) noexcept { return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_pipe, fds))); }

extern "C" int pipe2(int fds[2], int flags) noexcept {
  if (!flags) return pipe(fds);
  long r = tarn::sys(SYS_pipe2, fds, flags);
  if (r != -ENOSYS) return static_cast<int>(tarn::syscall_result(r));
  // The fallback can apply only these two flags, so others are refused before a pipe exists.
  if (flags & ~(O_CLOEXEC | O_NONBLOCK)) return static_cast<int>(tarn::syscall_result(-EINVAL));
  r = tarn::sys(SYS_pipe, fds);
  if (r < 0) return static_cast<int>(tarn::syscall_result(r));
  for (int i = 0; i < 2; i++) {
    if (flags & O_CLOEXEC) tarn::sys(SYS_fcntl, fds[i], F_SETFD, FD_CLOEXEC);
    if (flags & O_NONBLOCK) tarn::sys(SYS_fcntl, fds[i], F_SETFL, O_NONBLOCK);
  }
  return 0;
}
