// Wrappers that pass their arguments to the system call of the same name.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::syscall_result;

namespace {
// Passes the arguments on unchanged and turns a negative error from the kernel into -1 with errno
// set. The result is narrowed to int, so it suits calls that return a status; those that return a
// byte count or cannot fail call sys themselves.
template <typename... A> inline int call(long n, A... a) { return static_cast<int>(syscall_result(sys(n, a...))); }
}  // namespace

extern "C" {

int access(const char* path, int mode) noexcept { return call(SYS_access, path, mode); }
int acct(const char* path) noexcept { return call(SYS_acct, path); }
int chdir(const char* path) noexcept { return call(SYS_chdir, path); }
int chmod(const char* path, mode_t mode) noexcept { return call(SYS_chmod, path, mode); }
int chown(const char* path, uid_t uid, gid_t gid) noexcept { return call(SYS_chown, path, uid, gid); }
// Changes the owner of a symbolic link itself, where chown follows the link to its target.
int lchown(const char* path, uid_t uid, gid_t gid) noexcept { return call(SYS_lchown, path, uid, gid); }
int fchownat(int fd, const char* path, uid_t uid, gid_t gid, int flags) noexcept {
  return call(SYS_fchownat, fd, path, uid, gid, flags);
}
int ftruncate(int fd, off_t length) noexcept { return call(SYS_ftruncate, fd, length); }
int truncate(const char* path, off_t length) noexcept { return call(SYS_truncate, path, length); }
int link(const char* old_path, const char* new_path) noexcept { return call(SYS_link, old_path, new_path); }
int linkat(int old_fd, const char* old_path, int new_fd, const char* new_path, int flags) noexcept {
  return call(SYS_linkat, old_fd, old_path, new_fd, new_path, flags);
}
int mkdir(const char* path, mode_t mode) noexcept { return call(SYS_mkdir, path, mode); }
int mkdirat(int fd, const char* path, mode_t mode) noexcept { return call(SYS_mkdirat, fd, path, mode); }
int mknod(const char* path, mode_t mode, dev_t dev) noexcept { return call(SYS_mknod, path, mode, dev); }
int mknodat(int fd, const char* path, mode_t mode, dev_t dev) noexcept {
  return call(SYS_mknodat, fd, path, mode, dev);
}
// A FIFO is a node whose type bits say S_IFIFO, so mode 0644 goes to mknod as S_IFIFO | 0644. The
// device number has no meaning for a FIFO and is 0.
int mkfifo(const char* path, mode_t mode) noexcept { return mknod(path, mode | S_IFIFO, 0); }
int mkfifoat(int fd, const char* path, mode_t mode) noexcept { return mknodat(fd, path, mode | S_IFIFO, 0); }
// Returns the number of bytes placed in buf, and the kernel adds no terminator. A result equal to
// size may be a target that was cut short, so callers need to leave room and end the text
// themselves.
ssize_t readlink(const char* __restrict path, char* __restrict buf, size_t size) noexcept {
  return syscall_result(sys(SYS_readlink, path, buf, size));
}
ssize_t readlinkat(int fd, const char* __restrict path, char* __restrict buf, size_t size) noexcept {
  return syscall_result(sys(SYS_readlinkat, fd, path, buf, size));
}
int renameat(int old_fd, const char* old_path, int new_fd, const char* new_path) noexcept {
  return call(SYS_renameat, old_fd, old_path, new_fd, new_path);
}
int rmdir(const char* path) noexcept { return call(SYS_rmdir, path); }
// The target is stored as text and need not exist. Note the order: the new link is the second
// argument, and in symlinkat the descriptor belongs to that link, not to the target.
int symlink(const char* target, const char* path) noexcept { return call(SYS_symlink, target, path); }
int symlinkat(const char* target, int fd, const char* path) noexcept { return call(SYS_symlinkat, target, fd, path); }
int unlink(const char* path) noexcept { return call(SYS_unlink, path); }
int unlinkat(int fd, const char* path, int flags) noexcept { return call(SYS_unlinkat, fd, path, flags); }
// Cannot fail: the kernel returns the previous mask, so there is no error to translate and errno
// stays as it was.
mode_t umask(mode_t mask) noexcept { return static_cast<mode_t>(sys(SYS_umask, mask)); }
int statfs(const char* path, struct statfs* buf) noexcept { return call(SYS_statfs, path, buf); }
int fstatfs(int fd, struct statfs* buf) noexcept { return call(SYS_fstatfs, fd, buf); }
// Has no result to give the caller, so the kernel's answer is dropped.
void sync() noexcept { sys(SYS_sync); }

}  // extern "C"
