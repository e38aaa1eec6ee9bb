// Linux-specific system calls that need little or no work of their own:
// files and pipes, namespaces and mounts, modules, the machine, process
// control and tracing.
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdarg.h>
#include <string.h>
#include <sys/io.h>
#include <sys/klog.h>
#include <sys/mount.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/quota.h>
#include <sys/random.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/swap.h>
#include <sys/sysinfo.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <unistd.h>
#include "runtime/syscall.h"
#include "runtime/thread.h"

using tarn::sys;
using tarn::sys_cancellable;
using tarn::syscall_result;

// The kernel fills both structures directly, so their sizes must be exactly its own.
static_assert(sizeof(struct sysinfo) == 112);
static_assert(sizeof(struct statx) == 256);

// Interfaces no standard header of ours declares; programs declare them
// themselves (or take them from the headers of the packages around them).
#define TARN_EXPORT extern "C" [[gnu::visibility("default")]]

// Codes that set a register take address as the value itself; codes that read one take it as a
// pointer to the word to fill.
TARN_EXPORT int arch_prctl(int code, unsigned long address) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_arch_prctl, code, address)));
}
TARN_EXPORT int capget(void* header, void* data) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_capget, header, data)));
}
// Capabilities belong to a thread, and this changes only the caller's. Unlike setuid and its
// relatives, the call is not repeated in the other threads.
TARN_EXPORT int capset(void* header, const void* data) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_capset, header, data)));
}
// The options string must be present even when empty, since the kernel reads it.
TARN_EXPORT int init_module(void* image, unsigned long length, const char* options) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_init_module, image, length, options)));
}
TARN_EXPORT int delete_module(const char* name, unsigned int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_delete_module, name, flags)));
}
TARN_EXPORT int pivot_root(const char* new_root, const char* put_old) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_pivot_root, new_root, put_old)));
}

extern "C" {

// Files, pipes and descriptors.
ssize_t copy_file_range(int in, off_t* in_offset, int out, off_t* out_offset, size_t length, unsigned flags) {
  // A null offset pointer makes the kernel use and advance that file's own position; otherwise it
  // updates the offset behind the pointer. The copy may stop short of length, so callers loop on
  // the result.
  return syscall_result(sys(SYS_copy_file_range, in, in_offset, out, out_offset, length, flags));
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
  return static_cast<int>(syscall_result(sys(SYS_fallocate, fd, mode, offset, length)));
}
ssize_t readahead(int fd, off_t offset, size_t count) noexcept {
  return syscall_result(sys(SYS_readahead, fd, offset, count));
}
int sync_file_range(int fd, off_t offset, off_t length, unsigned int flags) {
  return static_cast<int>(syscall_result(sys(SYS_sync_file_range, fd, offset, length, flags)));
}
int syncfs(int fd) noexcept { return static_cast<int>(syscall_result(sys(SYS_syncfs, fd))); }
// As with copy_file_range, null offsets stand for the descriptors' own positions. One side must be
// a pipe, and for that side the offset has to be null.
ssize_t splice(int in, off_t* in_offset, int out, off_t* out_offset, size_t length, unsigned int flags) {
  return syscall_result(sys(SYS_splice, in, in_offset, out, out_offset, length, flags));
}
// Duplicates pipe data without consuming it: the same bytes can still be read from in afterwards.
ssize_t tee(int in, int out, size_t length, unsigned int flags) {
  return syscall_result(sys(SYS_tee, in, out, length, flags));
}
ssize_t vmsplice(int fd, const struct iovec* iov, size_t count, unsigned int flags) {
  return syscall_result(sys(SYS_vmsplice, fd, iov, count, flags));
}
// The caller sets handle_bytes to the room it has. If that is too small the kernel fails with
// EOVERFLOW and stores the size needed.
int name_to_handle_at(int dirfd, const char* path, struct file_handle* handle, int* mount_id, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_name_to_handle_at, dirfd, path, handle, mount_id, flags)));
}
int open_by_handle_at(int mount_fd, struct file_handle* handle, int flags) {
  return static_cast<int>(syscall_result(sys(SYS_open_by_handle_at, mount_fd, handle, flags)));
}

// The kernel takes the offset as two words, low and high; on a 64-bit
// machine it uses the low word whole.
ssize_t preadv2(int fd, const struct iovec* iov, int count, off_t offset, int flags) {
  // For offset 0x100000005 low keeps the full value and high is 1.
  long low = offset, high = offset >> 32;
  if (!flags) {
    // An offset of -1 means the current file position. Plain preadv rejects negative offsets, so
    // without flags this case becomes readv, which also advances the position.
    if (offset == -1) return syscall_result(sys_cancellable(SYS_readv, fd, iov, count));
    return syscall_result(sys_cancellable(SYS_preadv, fd, iov, count, low, high));
  }
  // Only a call with flags needs the newer system call, which understands an offset of -1 itself.
  // Older kernels therefore still serve all requests without flags.
  return syscall_result(sys_cancellable(SYS_preadv2, fd, iov, count, low, high, flags));
}
ssize_t pwritev2(int fd, const struct iovec* iov, int count, off_t offset, int flags) {
  long low = offset, high = offset >> 32;
  // The same choice as in preadv2: the older calls do whatever needs no flags, and -1 selects
  // writev at the current position.
  if (!flags) {
    if (offset == -1) return syscall_result(sys_cancellable(SYS_writev, fd, iov, count));
    return syscall_result(sys_cancellable(SYS_pwritev, fd, iov, count, low, high));
  }
  return syscall_result(sys_cancellable(SYS_pwritev2, fd, iov, count, low, high, flags));
}

// Copies between address spaces without stopping the other process. The result can be less than
// asked when a later remote range is not accessible, so callers must compare it with the total.
ssize_t process_vm_readv(pid_t pid, const struct iovec* local, unsigned long local_count,
                         const struct iovec* remote, unsigned long remote_count, unsigned long flags) noexcept {
  return syscall_result(sys(SYS_process_vm_readv, pid, local, local_count, remote, remote_count, flags));
}
ssize_t process_vm_writev(pid_t pid, const struct iovec* local, unsigned long local_count,
                          const struct iovec* remote, unsigned long remote_count, unsigned long flags) noexcept {
  return syscall_result(sys(SYS_process_vm_writev, pid, local, local_count, remote, remote_count, flags));
}

// Can wait until the kernel's random source is ready, hence a cancellation point. Large requests
// may return fewer bytes than asked.
ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  return syscall_result(sys_cancellable(SYS_getrandom, buffer, length, flags));
}

// statx, or on kernels without it the same facts from fstatat.
int statx(int dirfd, const char* __restrict path, int flags, unsigned int mask, struct statx* __restrict st) noexcept {
  long r = sys(SYS_statx, dirfd, path, flags, mask, st);
  // Only a missing system call leads to the fallback; other errors are the real answer for this
  // path.
  if (r != -ENOSYS) return static_cast<int>(syscall_result(r));
  struct stat s;
  // The synchronisation bits mean something to statx alone, and fstatat would refuse them, so they
  // are taken out. The other flags keep their meaning.
  if (fstatat(dirfd, path, &s, flags & ~AT_STATX_SYNC_TYPE) < 0) return -1;
  // Clearing first makes fields that fstatat cannot supply, such as the creation time, read as
  // zero.
  memset(st, 0, sizeof *st);
  // Tells the caller which fields are valid. It is the basic set whatever mask asked for, so a
  // request for the creation time shows up as not answered.
  st->stx_mask = STATX_BASIC_STATS;
  st->stx_blksize = static_cast<unsigned>(s.st_blksize);
  st->stx_nlink = static_cast<unsigned>(s.st_nlink);
  st->stx_uid = s.st_uid;
  st->stx_gid = s.st_gid;
  st->stx_mode = static_cast<unsigned short>(s.st_mode);
  st->stx_ino = s.st_ino;
  st->stx_size = static_cast<unsigned long>(s.st_size);
  st->stx_blocks = static_cast<unsigned long>(s.st_blocks);
  // The three values are seconds, nanoseconds and the reserved word, in the order of the
  // structure's fields.
  st->stx_atime = {s.st_atim.tv_sec, static_cast<unsigned>(s.st_atim.tv_nsec), 0};
  st->stx_mtime = {s.st_mtim.tv_sec, static_cast<unsigned>(s.st_mtim.tv_nsec), 0};
  st->stx_ctime = {s.st_ctim.tv_sec, static_cast<unsigned>(s.st_ctim.tv_nsec), 0};
  // statx reports device numbers in two parts, while stat packs them into one.
  st->stx_rdev_major = major(s.st_rdev);
  st->stx_rdev_minor = minor(s.st_rdev);
  st->stx_dev_major = major(s.st_dev);
  st->stx_dev_minor = minor(s.st_dev);
  return 0;
}

// Namespaces, mounts and swap.
int unshare(int flags) noexcept { return static_cast<int>(syscall_result(sys(SYS_unshare, flags))); }
// A type of 0 accepts any kind of namespace; another value makes the call fail unless fd refers to
// that kind.
int setns(int fd, int type) noexcept { return static_cast<int>(syscall_result(sys(SYS_setns, fd, type))); }
// The working directory stays where it was, possibly outside the new root, so callers normally
// follow with chdir("/").
int chroot(const char* path) noexcept { return static_cast<int>(syscall_result(sys(SYS_chroot, path))); }
int mount(const char* source, const char* target, const char* type, unsigned long flags, const void* data) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_mount, source, target, type, flags, data)));
}
int umount2(const char* target, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_umount2, target, flags)));
}
int umount(const char* target) noexcept { return umount2(target, 0); }
int swapon(const char* path, int flags) noexcept { return static_cast<int>(syscall_result(sys(SYS_swapon, path, flags))); }
int swapoff(const char* path) noexcept { return static_cast<int>(syscall_result(sys(SYS_swapoff, path))); }
int quotactl(int cmd, const char* special, int id, char* address) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_quotactl, cmd, special, id, address)));
}

// The machine.
int sysinfo(struct sysinfo* info) noexcept { return static_cast<int>(syscall_result(sys(SYS_sysinfo, info))); }
// The length counts the characters without a terminating zero, which the kernel does not need.
int sethostname(const char* name, size_t length) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_sethostname, name, length)));
}
int setdomainname(const char* name, size_t length) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_setdomainname, name, length)));
}
int getdomainname(char* name, size_t length) noexcept {
  struct utsname u;
  if (uname(&u) < 0) return -1;
  size_t n = strlen(u.domainname);
  // The terminator needs room too: a name of 7 characters fails with length 7 and fits with 8.
  // Nothing is written on failure, so a name is never cut short.
  if (n >= length) {
    tarn::set_errno(EINVAL);
    return -1;
  }
  memcpy(name, u.domainname, n + 1);
  return 0;
}
int vhangup() noexcept { return static_cast<int>(syscall_result(sys(SYS_vhangup))); }
int klogctl(int type, char* buffer, int length) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_syslog, type, buffer, length)));
}
// Port permissions belong to the calling thread, so other threads that already run do not gain
// them.
int ioperm(unsigned long from, unsigned long count, int on) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_ioperm, from, count, on)));
}
int iopl(int level) noexcept { return static_cast<int>(syscall_result(sys(SYS_iopl, level))); }
int reboot(int cmd) noexcept {
  // The kernel refuses the call unless the first two arguments have the values it expects, which
  // guards against accidents. It does not write out cached file data first, so callers sync before
  // this.
  return static_cast<int>(syscall_result(sys(SYS_reboot, 0xfee1deadL, 672274793L, cmd)));
}

// The process.
int personality(unsigned long persona) noexcept {
  // Returns the previous persona; passing 0xffffffff only asks for it and changes nothing.
  return static_cast<int>(syscall_result(sys(SYS_personality, persona)));
}
// Answers from the thread's own record without entering the kernel, so it depends on kernel_tid
// being right for the running thread.
pid_t gettid() noexcept { return tarn::current_thread()->kernel_tid; }

int prctl(int option, ...) noexcept {
  va_list ap;
  va_start(ap, option);
  // All four words are read whatever the option. Some options insist that unused arguments are
  // zero, so callers must pass those zeros themselves, as unsigned long.
  unsigned long a = va_arg(ap, unsigned long), b = va_arg(ap, unsigned long);
  unsigned long c = va_arg(ap, unsigned long), d = va_arg(ap, unsigned long);
  va_end(ap);
  return static_cast<int>(syscall_result(sys(SYS_prctl, option, a, b, c, d)));
}

// The peek requests answer through a word of ours and return it.
long ptrace(int request, ...) noexcept {
  va_list ap;
  va_start(ap, request);
  long pid = va_arg(ap, long);
  void* address = va_arg(ap, void*);
  void* data = va_arg(ap, void*);
  va_end(ap);
  long word;
  bool peek = request == PTRACE_PEEKTEXT || request == PTRACE_PEEKDATA || request == PTRACE_PEEKUSER;
  // For the peek requests the raw system call stores the word through data instead of returning
  // it, so whatever the caller passed there is replaced.
  if (peek) data = &word;
  long r = syscall_result(sys(SYS_ptrace, request, pid, address, data));
  // A peeked word can itself be -1. To tell it from a failure, callers clear errno before the call
  // and look at it afterwards.
  return peek && r >= 0 ? word : r;
}

}  // extern "C"
