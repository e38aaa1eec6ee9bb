// Descriptor operations that fall back to the descriptor's /proc path when
// the kernel refuses the descriptor (for example one opened with O_PATH),
// and fchmodat with its link-aware fallback.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "runtime/syscall.h"
#include "sys/descriptor.h"

using tarn::sys;
using tarn::syscall_result;

namespace {

constexpr long sys_fchmodat2 = 452;

// True when a descriptor the kernel refused with EBADF does exist.
bool refused_but_open(long r, int fd) { return r == -EBADF && sys(SYS_fcntl, fd, F_GETFD) >= 0; }

}  // namespace

extern "C" int fchdir(int fd) noexcept {
  long r = sys(SYS_fchdir, fd);
  if (refused_but_open(r, fd)) {
    char name[tarn::descriptor_path_size];
    tarn::descriptor_path(name, fd);
    r = sys(SYS_chdir, name);
  }
  return static_cast<int>(syscall_result(r));
}

extern "C" int fchown(int fd, uid_t uid, gid_t gid) noexcept {
  long r = sys(SYS_fchown, fd, uid, gid);
  if (refused_but_open(r, fd)) {
    char name[tarn::descriptor_path_size];
    tarn::descriptor_path(name, fd);
    r = sys(SYS_chown, name, uid, gid);
  }
  return static_cast<int>(syscall_result(r));
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
  long r = sys(SYS_fchmod, fd, mode);
  if (refused_but_open(r, fd)) {
    char name[tarn::descriptor_path_size];
    tarn::descriptor_path(name, fd);
    r = sys(SYS_chmod, name, mode);
  }
  return static_cast<int>(syscall_result(r));
}

extern "C" int fchmodat(int dirfd, const char* path, mode_t mode, int flags) noexcept {
  if (!flags) return static_cast<int>(syscall_result(sys(SYS_fchmodat, dirfd, path, mode)));
  long r = sys(sys_fchmodat2, dirfd, path, mode, flags);
  if (r != -ENOSYS) return static_cast<int>(syscall_result(r));
  if (flags != AT_SYMLINK_NOFOLLOW) return static_cast<int>(syscall_result(-EINVAL));

  // Without the newer call: refuse links (their modes cannot be changed),
  // and change anything else through a descriptor that cannot follow one.
  struct stat st;
  if (fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW)) return -1;
  if (S_ISLNK(st.st_mode)) return static_cast<int>(syscall_result(-EOPNOTSUPP));
  long fd = sys(SYS_openat, dirfd, path, O_RDONLY | O_PATH | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return static_cast<int>(syscall_result(fd == -ELOOP ? -EOPNOTSUPP : fd));
  char name[tarn::descriptor_path_size];
  tarn::descriptor_path(name, static_cast<int>(fd));
  r = stat(name, &st) ? -tarn::current_thread()->errno_value : 0;
  if (!r) r = S_ISLNK(st.st_mode) ? -EOPNOTSUPP : sys(SYS_fchmodat, AT_FDCWD, name, mode);
  sys(SYS_close, fd);
  return static_cast<int>(syscall_result(r));
}

extern "C" int lchmod(const char* path, mode_t mode) noexcept {
  return fchmodat(AT_FDCWD, path, mode, AT_SYMLINK_NOFOLLOW);
}

// faccessat with flags needs the newer call; without it only AT_EACCESS can
// be answered, and only when the real and effective ids agree.
extern "C" int faccessat(int dirfd, const char* path, int mode, int flags) noexcept {
  if (!flags) return static_cast<int>(syscall_result(sys(SYS_faccessat, dirfd, path, mode)));
  long r = sys(SYS_faccessat2, dirfd, path, mode, flags);
  if (r != -ENOSYS) return static_cast<int>(syscall_result(r));
  if (flags != AT_EACCESS) return static_cast<int>(syscall_result(-EINVAL));
  if (getuid() != geteuid() || getgid() != getegid()) return static_cast<int>(syscall_result(-ENOSYS));
  return static_cast<int>(syscall_result(sys(SYS_faccessat, dirfd, path, mode)));
}

extern "C" int euidaccess(const char* path, int mode) noexcept { return faccessat(AT_FDCWD, path, mode, AT_EACCESS); }
extern "C" int eaccess(const char* path, int mode) noexcept { return faccessat(AT_FDCWD, path, mode, AT_EACCESS); }
