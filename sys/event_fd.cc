// Descriptors that deliver events: epoll, eventfd, signalfd, timerfd,
// inotify and fanotify.
#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::sys_cancellable;
using tarn::syscall_result;

// Callers' structures go to the kernel unconverted, so their sizes must agree with its own. An
// epoll_event is 12 bytes, 4 of events and 8 of data with no padding between them.
static_assert(sizeof(struct epoll_event) == 12);
static_assert(sizeof(struct signalfd_siginfo) == 128);
static_assert(sizeof(struct inotify_event) == 16);
static_assert(sizeof(struct fanotify_event_metadata) == 24);
// signalfd relies on these equalities when it sets the flags through fcntl, and the other calls
// pass their flags on as they are.
static_assert(EPOLL_CLOEXEC == O_CLOEXEC && EFD_CLOEXEC == O_CLOEXEC && EFD_NONBLOCK == O_NONBLOCK);
static_assert(SFD_CLOEXEC == O_CLOEXEC && SFD_NONBLOCK == O_NONBLOCK && TFD_CLOEXEC == O_CLOEXEC);
static_assert(TFD_NONBLOCK == O_NONBLOCK && IN_CLOEXEC == O_CLOEXEC && IN_NONBLOCK == O_NONBLOCK);

namespace {

// Bytes in the kernel's signal set, one bit for each of 64 signals. The kernel refuses a mask
// given with another size.
constexpr long kernel_sigset_size = 8;

}  // namespace

extern "C" {

int epoll_create1(int flags) noexcept {
  long r = sys(SYS_epoll_create1, flags);
  // The older call has no flags argument, so it can stand in only when none were asked for. Its
  // size must be positive but is otherwise only a hint.
  if (r == -ENOSYS && !flags) r = sys(SYS_epoll_create, 1);
  return static_cast<int>(syscall_result(r));
}

int epoll_create(int size) noexcept {
  // epoll_create1 takes no size, so the check for a positive one has to be made here.
  if (size <= 0) {
    tarn::set_errno(EINVAL);
    return -1;
  }
  return epoll_create1(0);
}

int epoll_ctl(int fd, int op, int target, struct epoll_event* event) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_epoll_ctl, fd, op, target, event)));
}

// Waits with mask in force, or with the thread's own mask when it is null. Only the null case can
// fall back to epoll_wait, since setting a mask separately would let a signal slip in between the
// change and the wait.
int epoll_pwait(int fd, struct epoll_event* events, int count, int timeout, const sigset_t* mask) {
  long r = sys_cancellable(SYS_epoll_pwait, fd, events, count, timeout, mask, kernel_sigset_size);
  if (r == -ENOSYS && !mask) r = sys_cancellable(SYS_epoll_wait, fd, events, count, timeout);
  return static_cast<int>(syscall_result(r));
}

int epoll_wait(int fd, struct epoll_event* events, int count, int timeout) {
  return epoll_pwait(fd, events, count, timeout, nullptr);
}

int eventfd(unsigned int count, int flags) noexcept {
  long r = sys(SYS_eventfd2, count, flags);
  // As in epoll_create1, the older call serves only when there are no flags to lose.
  if (r == -ENOSYS && !flags) r = sys(SYS_eventfd, count);
  return static_cast<int>(syscall_result(r));
}

// The counter moves as one 8-byte value. A failed read gives -1, which does not equal 8 after
// conversion to unsigned, so errors and short counts both end as -1, with errno left by read.
int eventfd_read(int fd, eventfd_t* value) { return read(fd, value, sizeof *value) == sizeof *value ? 0 : -1; }

int eventfd_write(int fd, eventfd_t value) { return write(fd, &value, sizeof value) == sizeof value ? 0 : -1; }

// An fd of -1 makes a new descriptor; an existing signalfd gets its mask replaced instead.
int signalfd(int fd, const sigset_t* mask, int flags) noexcept {
  long r = sys(SYS_signalfd4, fd, mask, kernel_sigset_size, flags);
  if (r != -ENOSYS) return static_cast<int>(syscall_result(r));
  r = sys(SYS_signalfd, fd, mask, kernel_sigset_size);
  // The older call knows no flags, so they are added afterwards, and only when it returned a
  // descriptor.
  if (r >= 0 && (flags & SFD_CLOEXEC)) sys(SYS_fcntl, r, F_SETFD, FD_CLOEXEC);
  if (r >= 0 && (flags & SFD_NONBLOCK)) sys(SYS_fcntl, r, F_SETFL, O_NONBLOCK);
  return static_cast<int>(syscall_result(r));
}

int timerfd_create(clockid_t clock, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_timerfd_create, clock, flags)));
}

int timerfd_settime(int fd, int flags, const struct itimerspec* value, struct itimerspec* old) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_timerfd_settime, fd, flags, value, old)));
}

int timerfd_gettime(int fd, struct itimerspec* value) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_timerfd_gettime, fd, value)));
}

int inotify_init1(int flags) noexcept {
  long r = sys(SYS_inotify_init1, flags);
  // The older call takes no arguments, so a request with flags keeps its ENOSYS.
  if (r == -ENOSYS && !flags) r = sys(SYS_inotify_init);
  return static_cast<int>(syscall_result(r));
}

int inotify_init() noexcept { return inotify_init1(0); }

int inotify_add_watch(int fd, const char* path, uint32_t mask) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_inotify_add_watch, fd, path, mask)));
}

int inotify_rm_watch(int fd, int watch) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_inotify_rm_watch, fd, watch)));
}

int fanotify_init(unsigned int flags, unsigned int event_flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_fanotify_init, flags, event_flags)));
}

// The 64-bit mask fits one register here, so it is passed whole and not in halves.
int fanotify_mark(int fd, unsigned int flags, uint64_t mask, int dirfd, const char* path) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_fanotify_mark, fd, flags, mask, dirfd, path)));
}

}  // extern "C"
