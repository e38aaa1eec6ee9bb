// poll, ppoll, select, pselect.
#include <errno.h>
#include <poll.h>
#include <sys/select.h>
#include "runtime/syscall.h"

using tarn::sys_cancellable;
using tarn::syscall_result;

// The caller's arrays and sets go to the kernel as they are, so their sizes must match its layout;
// 128 bytes hold 1024 descriptors.
static_assert(sizeof(struct pollfd) == 8);
static_assert(sizeof(fd_set) == 128);

namespace {
// The kernel checks this size and counts 64 signals in 8 bytes, whatever the size of sigset_t.
constexpr unsigned long kernel_sigset_size = 8;
}

extern "C" int poll(struct pollfd* fds, nfds_t n, int timeout) {
  return static_cast<int>(syscall_result(sys_cancellable(SYS_poll, fds, n, timeout)));
}

extern "C" int ppoll(struct pollfd* fds, nfds_t n, const struct timespec* timeout, const sigset_t* mask) {
  struct timespec copy;
  struct timespec* t = nullptr;
  if (timeout) {
    // The kernel writes the time left into its timeout, but the caller's is const, so it gets a
    // copy.
    copy = *timeout;
    t = &copy;
  }
  return static_cast<int>(syscall_result(sys_cancellable(SYS_ppoll, fds, n, t, mask, kernel_sigset_size)));
}

extern "C" int select(int n, fd_set* __restrict r, fd_set* __restrict w, fd_set* __restrict e,
                      struct timeval* __restrict timeout) {
  struct timeval copy;
  struct timeval* t = nullptr;
  if (timeout) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return static_cast<int>(syscall_result(-EINVAL));
    constexpr long max_seconds = 0x7fffffffffffffffL;
    // Whole seconds move out of the microseconds: 2 s and 2500000 us become 4 s and 500000 us.
    long extra = timeout->tv_usec / 1000000;
    copy.tv_usec = timeout->tv_usec % 1000000;
    // Compares by subtracting because the sum itself could overflow; a timeout too long to
    // represent becomes the longest one.
    if (timeout->tv_sec > max_seconds - extra) {
      copy.tv_sec = max_seconds;
      copy.tv_usec = 999999;
    } else {
      copy.tv_sec = timeout->tv_sec + extra;
    }
    t = &copy;
  }
  long res = sys_cancellable(SYS_select, n, r, w, e, t);
  // Report the time left, as the kernel does.
  if (timeout) *timeout = copy;
  return static_cast<int>(syscall_result(res));
}

extern "C" int pselect(int n, fd_set* __restrict r, fd_set* __restrict w, fd_set* __restrict e,
                       const struct timespec* __restrict timeout, const sigset_t* __restrict mask) {
  struct timespec copy;
  struct timespec* t = nullptr;
  if (timeout) {
    copy = *timeout;
    t = &copy;
  }
  // The kernel's sixth argument: the mask and its size.
  struct {
    const sigset_t* set;
    unsigned long size;
  } data = {mask, kernel_sigset_size};
  return static_cast<int>(syscall_result(sys_cancellable(SYS_pselect6, n, r, w, e, t, &data)));
}
