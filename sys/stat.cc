// stat, lstat, fstat, fstatat and the versioned entry points.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include "runtime/syscall.h"
#include "sys/descriptor.h"

// Answers the stat family through one path: fstatat_raw picks a system call that fills a
// tarn::kernel_stat, and fstatat copies that record field by field into the caller's struct. stat,
// lstat and fstat only choose descriptor, path and flags, and the versioned entry points drop
// their first argument and forward. The assertions stop the build if the struct's size or a listed
// offset changes.
static_assert(sizeof(struct stat) == 144);
static_assert(__builtin_offsetof(struct stat, st_mode) == 24);
static_assert(__builtin_offsetof(struct stat, st_rdev) == 40);
static_assert(__builtin_offsetof(struct stat, st_size) == 48);
static_assert(__builtin_offsetof(struct stat, st_blocks) == 64);
static_assert(__builtin_offsetof(struct stat, st_atim) == 72);
static_assert(__builtin_offsetof(struct stat, st_mtim) == 88);
static_assert(__builtin_offsetof(struct stat, st_ctim) == 104);

namespace {

// Returns the raw kernel result, a negative errno value on failure; setting errno is left to
// fstatat.
long fstatat_raw(int fd, const char* path, tarn::kernel_stat* ks, int flags) {
  // The exact comparison sends AT_EMPTY_PATH combined with other flags to the general call at the
  // end.
  if (flags == AT_EMPTY_PATH && fd >= 0 && !*path) {
    long r = tarn::sys(SYS_fstat, fd, ks);
    // If fcntl fails as well, the descriptor is not open at all and EBADF stands.
    if (r != -EBADF || tarn::sys(SYS_fcntl, fd, F_GETFD) < 0) return r;
    // A descriptor the plain call refuses (O_PATH): try by empty path, then by name.
    r = tarn::sys(SYS_newfstatat, fd, "", ks, AT_EMPTY_PATH);
    if (r != -EINVAL) return r;
    char name[tarn::descriptor_path_size];
    tarn::descriptor_path(name, fd);
    return tarn::sys(SYS_stat, name, ks);
  }
  // An absolute path makes fd irrelevant, so it can use the same short calls as a path relative to
  // the working directory.
  if (fd == AT_FDCWD || *path == '/') {
    if (flags == 0) return tarn::sys(SYS_stat, path, ks);
    if (flags == AT_SYMLINK_NOFOLLOW) return tarn::sys(SYS_lstat, path, ks);
  }
  return tarn::sys(SYS_newfstatat, fd, path, ks, flags);
}

}  // namespace

extern "C" int fstatat(int fd, const char* __restrict path, struct stat* __restrict st, int flags) noexcept {
  tarn::kernel_stat ks;
  long r = fstatat_raw(fd, path, &ks, flags);
  // The kernel wrote into the local record, so a failure leaves the caller's struct untouched.
  if (r < 0) return static_cast<int>(tarn::syscall_result(r));
  *st = {};
  st->st_dev = ks.dev;
  st->st_ino = ks.ino;
  st->st_nlink = ks.nlink;
  st->st_mode = ks.mode;
  st->st_uid = ks.uid;
  st->st_gid = ks.gid;
  st->st_rdev = ks.rdev;
  st->st_size = ks.size;
  st->st_blksize = ks.blksize;
  st->st_blocks = ks.blocks;
  st->st_atim.tv_sec = static_cast<long>(ks.atime_sec);
  st->st_atim.tv_nsec = static_cast<long>(ks.atime_nsec);
  st->st_mtim.tv_sec = static_cast<long>(ks.mtime_sec);
  st->st_mtim.tv_nsec = static_cast<long>(ks.mtime_nsec);
  st->st_ctim.tv_sec = static_cast<long>(ks.ctime_sec);
  st->st_ctim.tv_nsec = static_cast<long>(ks.ctime_nsec);
  return 0;
}

extern "C" int stat(const char* __restrict path, struct stat* __restrict st) noexcept {
  return fstatat(AT_FDCWD, path, st, 0);
}

extern "C" int lstat(const char* __restrict path, struct stat* __restrict st) noexcept {
  return fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW);
}

extern "C" int fstat(int fd, struct stat* st) noexcept {
  // Without this test, fstat(AT_FDCWD) would pass an empty path with AT_EMPTY_PATH and describe
  // the working directory instead of failing.
  if (fd < 0) return static_cast<int>(tarn::syscall_result(-EBADF));
  return fstatat(fd, "", st, AT_EMPTY_PATH);
}

extern "C" int __fxstat(int, int fd, struct stat* st) noexcept { return fstat(fd, st); }
extern "C" int __fxstatat(int, int fd, const char* path, struct stat* st, int flags) noexcept {
  return fstatat(fd, path, st, flags);
}
extern "C" int __lxstat(int, const char* path, struct stat* st) noexcept { return lstat(path, st); }
extern "C" int __xstat(int, const char* path, struct stat* st) noexcept { return stat(path, st); }
// The device number is read through the pointer whatever the mode, so dev must not be null even
// for a FIFO.
extern "C" int __xmknod(int, const char* path, mode_t mode, dev_t* dev) noexcept { return mknod(path, mode, *dev); }
extern "C" int __xmknodat(int, int fd, const char* path, mode_t mode, dev_t* dev) noexcept {
  return mknodat(fd, path, mode, *dev);
}
