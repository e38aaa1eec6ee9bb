// Reading, writing and positioning.
#include <sys/sendfile.h>
#include <sys/uio.h>
#include <unistd.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::sys_cancellable;
using tarn::syscall_result;

// The transfers here that can wait go through sys_cancellable, so a thread blocked in one can be
// cancelled. A count smaller than n is a normal result and is passed on; nothing here loops to
// finish the transfer.
extern "C" ssize_t read(int fd, void* buf, size_t n) { return syscall_result(sys_cancellable(SYS_read, fd, buf, n)); }

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  return syscall_result(sys_cancellable(SYS_write, fd, buf, n));
}

extern "C" ssize_t readv(int fd, const iovec* iov, int count) {
  return syscall_result(sys_cancellable(SYS_readv, fd, iov, count));
}

extern "C" ssize_t writev(int fd, const iovec* iov, int count) {
  return syscall_result(sys_cancellable(SYS_writev, fd, iov, count));
}

extern "C" ssize_t pread(int fd, void* buf, size_t n, off_t offset) {
  return syscall_result(sys_cancellable(SYS_pread64, fd, buf, n, offset));
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  return syscall_result(sys_cancellable(SYS_pwrite64, fd, buf, n, offset));
}

// The kernel takes the offset split into its low and high halves.
extern "C" ssize_t preadv(int fd, const iovec* iov, int count, off_t offset) {
  // On a 64-bit machine the first offset word already holds everything. Shifting by 64 at once
  // would be undefined, so it is done in two steps, which leaves 0, or -1 for a negative offset.
  return syscall_result(sys_cancellable(SYS_preadv, fd, iov, count, offset, offset >> 32 >> 32));
}

extern "C" ssize_t pwritev(int fd, const iovec* iov, int count, off_t offset) {
  return syscall_result(sys_cancellable(SYS_pwritev, fd, iov, count, offset, offset >> 32 >> 32));
}

// Moving the position does not wait for data, so this is no cancellation point.
extern "C" off_t lseek(int fd, off_t offset, int whence) noexcept { return syscall_result(sys(SYS_lseek, fd, offset, whence)); }

extern "C" int fsync(int fd) { return static_cast<int>(syscall_result(sys_cancellable(SYS_fsync, fd))); }

extern "C" int fdatasync(int fd) { return static_cast<int>(syscall_result(sys_cancellable(SYS_fdatasync, fd))); }

// With a null offset the kernel reads from in_fd's own position and advances it; otherwise it
// updates *offset instead.
extern "C" ssize_t sendfile(int out_fd, int in_fd, off_t* offset, size_t n) noexcept {
  return syscall_result(sys(SYS_sendfile, out_fd, in_fd, offset, n));
}
