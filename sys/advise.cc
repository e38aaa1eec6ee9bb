// posix_fadvise, posix_fallocate, flock, getdents.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include "runtime/syscall.h"

// Passes file requests to the kernel with two error styles: the posix_ calls negate the raw result
// and return the error number itself, while flock and getdents go through syscall_result.
extern "C" int posix_fadvise(int fd, off_t offset, off_t length, int advice) noexcept {
  return static_cast<int>(-tarn::sys(SYS_fadvise64, fd, offset, length, advice));
}

extern "C" int posix_fallocate(int fd, off_t offset, off_t length) {
  return static_cast<int>(-tarn::sys(SYS_fallocate, fd, 0, offset, length));
}

extern "C" int flock(int fd, int op) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_flock, fd, op)));
}

extern "C" ssize_t getdents(int fd, struct dirent* buf, size_t size) noexcept {
  // The kernel takes a 32-bit count, so without the cap a size of 0x100000000 would arrive as 0.
  if (size > 0x7fffffff) size = 0x7fffffff;
  return tarn::syscall_result(tarn::sys(SYS_getdents64, fd, buf, size));
}
