// Extended attributes.
#include <sys/xattr.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::syscall_result;

extern "C" {

// Passes each extended attribute call to the system call of the same name and turns a negative
// result into -1 with errno set. The plain forms follow a final symbolic link, the l forms act on
// the link itself, and the f forms take an open descriptor. The get and list calls return a byte
// count, and a size of 0 asks only for the length needed.
ssize_t getxattr(const char* path, const char* name, void* value, size_t size) noexcept {
  return syscall_result(sys(SYS_getxattr, path, name, value, size));
}
ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size) noexcept {
  return syscall_result(sys(SYS_lgetxattr, path, name, value, size));
}
ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) noexcept {
  return syscall_result(sys(SYS_fgetxattr, fd, name, value, size));
}
// Names are packed one after another, each with its zero byte: "user.a" and "user.bc" return 7 + 8
// = 15.
ssize_t listxattr(const char* path, char* list, size_t size) noexcept {
  return syscall_result(sys(SYS_listxattr, path, list, size));
}
ssize_t llistxattr(const char* path, char* list, size_t size) noexcept {
  return syscall_result(sys(SYS_llistxattr, path, list, size));
}
ssize_t flistxattr(int fd, char* list, size_t size) noexcept {
  return syscall_result(sys(SYS_flistxattr, fd, list, size));
}
// The value is size raw bytes, so a zero byte does not end it.
int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_setxattr, path, name, value, size, flags)));
}
int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_lsetxattr, path, name, value, size, flags)));
}
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_fsetxattr, fd, name, value, size, flags)));
}
int removexattr(const char* path, const char* name) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_removexattr, path, name)));
}
int lremovexattr(const char* path, const char* name) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_lremovexattr, path, name)));
}
int fremovexattr(int fd, const char* name) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_fremovexattr, fd, name)));
}

}  // extern "C"
