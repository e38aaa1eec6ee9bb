// The socket system-call wrappers.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::sys_cancellable;
using tarn::syscall_result;

// Provides the C socket functions on top of raw Linux system calls. Calls that can wait, such as
// connect, accept and the send and receive family, go through sys_cancellable and the others
// through sys, with syscall_result producing the value handed back. Kernels that refuse the
// close-on-exec and non-blocking type flags are served by a second attempt plus fcntl. The message
// calls also clear padding in the headers, and these size checks pin the layouts that this relies
// on.
static_assert(sizeof(struct msghdr) == 56);
static_assert(sizeof(struct cmsghdr) == 16);
static_assert(sizeof(struct sockaddr_storage) == 128);
static_assert(sizeof(struct mmsghdr) == 64);

namespace {

// These bits travel inside the `type` argument, so they can be masked off to leave the plain
// socket type.
constexpr int socket_flag_mask = SOCK_CLOEXEC | SOCK_NONBLOCK;

// Applies close-on-exec and non-blocking the old way on a descriptor the
// kernel created without them.
void apply_socket_flags(long fd, int flags) {
  if (flags & SOCK_CLOEXEC) sys(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  // F_SETFL replaces the status flags as a whole, which suits a descriptor that has just been
  // created.
  if (flags & SOCK_NONBLOCK) sys(SYS_fcntl, fd, F_SETFL, O_NONBLOCK);
}

constexpr int siocatmark = 0x8905;

}  // namespace

extern "C" int socket(int domain, int type, int protocol) noexcept {
  long r = sys(SYS_socket, domain, type, protocol);
  // Without flag bits in `type` the error has another cause and is reported at once. A retry that
  // fails as well reports its own error.
  if ((r == -EINVAL || r == -EPROTONOSUPPORT) && (type & socket_flag_mask)) {
    r = sys(SYS_socket, domain, type & ~socket_flag_mask, protocol);
    if (r >= 0) apply_socket_flags(r, type);
  }
  return static_cast<int>(syscall_result(r));
}

extern "C" int socketpair(int domain, int type, int protocol, int fd[2]) noexcept {
  long r = sys(SYS_socketpair, domain, type, protocol, fd);
  if ((r == -EINVAL || r == -EPROTONOSUPPORT) && (type & socket_flag_mask)) {
    r = sys(SYS_socketpair, domain, type & ~socket_flag_mask, protocol, fd);
    // The second call has filled `fd` by now; on failure the array must not be used as
    // descriptors.
    if (r >= 0) {
      apply_socket_flags(fd[0], type);
      apply_socket_flags(fd[1], type);
    }
  }
  return static_cast<int>(syscall_result(r));
}

extern "C" int bind(int fd, const struct sockaddr* addr, socklen_t len) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_bind, fd, addr, len)));
}

extern "C" int connect(int fd, const struct sockaddr* addr, socklen_t len) {
  return static_cast<int>(syscall_result(sys_cancellable(SYS_connect, fd, addr, len)));
}

extern "C" int listen(int fd, int backlog) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_listen, fd, backlog)));
}

extern "C" int accept(int fd, struct sockaddr* __restrict addr, socklen_t* __restrict len) {
  return static_cast<int>(syscall_result(sys_cancellable(SYS_accept, fd, addr, len)));
}

extern "C" int accept4(int fd, struct sockaddr* __restrict addr, socklen_t* __restrict len, int flags) {
  if (!flags) return accept(fd, addr, len);
  // Unknown flags are refused here because the fallback below reads the kernel's EINVAL as lack of
  // support and would drop them silently.
  if (flags & ~socket_flag_mask) return static_cast<int>(syscall_result(-EINVAL));
  long r = sys_cancellable(SYS_accept4, fd, addr, len, flags);
  // EINVAL can also mean that the socket is not listening; plain accept then fails in turn and its
  // error is returned.
  if (r == -EINVAL || r == -ENOSYS) {
    r = sys_cancellable(SYS_accept, fd, addr, len);
    if (r >= 0) apply_socket_flags(r, flags);
  }
  return static_cast<int>(syscall_result(r));
}

extern "C" int shutdown(int fd, int how) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_shutdown, fd, how)));
}

extern "C" int getsockname(int fd, struct sockaddr* __restrict addr, socklen_t* __restrict len) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_getsockname, fd, addr, len)));
}

extern "C" int getpeername(int fd, struct sockaddr* __restrict addr, socklen_t* __restrict len) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_getpeername, fd, addr, len)));
}

extern "C" int getsockopt(int fd, int level, int name, void* __restrict value, socklen_t* __restrict len) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_getsockopt, fd, level, name, value, len)));
}

extern "C" int setsockopt(int fd, int level, int name, const void* value, socklen_t len) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_setsockopt, fd, level, name, value, len)));
}

extern "C" ssize_t sendto(int fd, const void* buf, size_t len, int flags, const struct sockaddr* addr,
                          socklen_t alen) {
  return syscall_result(sys_cancellable(SYS_sendto, fd, buf, len, flags, addr, alen));
}

extern "C" ssize_t recvfrom(int fd, void* __restrict buf, size_t len, int flags, struct sockaddr* __restrict addr,
                            socklen_t* __restrict alen) {
  return syscall_result(sys_cancellable(SYS_recvfrom, fd, buf, len, flags, addr, alen));
}

extern "C" ssize_t send(int fd, const void* buf, size_t len, int flags) {
  return sendto(fd, buf, len, flags, nullptr, 0);
}

extern "C" ssize_t recv(int fd, void* buf, size_t len, int flags) {
  return recvfrom(fd, buf, len, flags, nullptr, nullptr);
}

// The kernel's length fields are wider than the ones declared here and take in the padding, so
// stray bytes there would change a length. The cleanup works on copies because the caller's
// message is const; the payload itself is not copied.
extern "C" ssize_t sendmsg(int fd, const struct msghdr* msg, int flags) {
  struct msghdr h;
  alignas(struct cmsghdr) unsigned char control[1056];
  const struct msghdr* m = msg;
  if (msg) {
    h = *msg;
    h.__pad1 = h.__pad2 = h.__pad3 = 0;
    if (h.msg_controllen) {
      // Control data beyond the 1056-byte copy is refused with ENOMEM rather than cut short.
      if (h.msg_controllen > sizeof control) return syscall_result(-ENOMEM);
      memcpy(control, h.msg_control, h.msg_controllen);
      h.msg_control = control;
      // The walk must come after msg_control is redirected, otherwise it would write into the
      // caller's buffer.
      for (struct cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(&h, c)) c->__pad1 = 0;
    }
    m = &h;
  }
  return syscall_result(sys_cancellable(SYS_sendmsg, fd, m, flags));
}

extern "C" ssize_t recvmsg(int fd, struct msghdr* msg, int flags) {
  if (!msg) return syscall_result(sys_cancellable(SYS_recvmsg, fd, msg, flags));
  struct msghdr h = *msg;
  h.__pad1 = h.__pad2 = h.__pad3 = 0;
  // The kernel writes its results into the copy, so a failed call leaves the caller's header
  // unchanged.
  long r = sys_cancellable(SYS_recvmsg, fd, &h, flags);
  if (r >= 0) {
    // The caller's own padding values are put back before the copy, so it sees just the updated
    // fields.
    h.__pad1 = msg->__pad1;
    h.__pad2 = msg->__pad2;
    h.__pad3 = msg->__pad3;
    *msg = h;
  }
  return syscall_result(r);
}

// Sends one message at a time so that every header gets sendmsg's padding cleanup. If the third of
// five fails, the result is 2 and the first two msg_len fields are set; a failure on the first
// returns -1.
extern "C" int sendmmsg(int fd, struct mmsghdr* msgs, unsigned int n, unsigned int flags) {
  if (n > 1024) n = 1024;
  unsigned i = 0;
  for (; i < n; i++) {
    ssize_t r = sendmsg(fd, &msgs[i].msg_hdr, static_cast<int>(flags));
    if (r < 0) {
      if (i == 0) return -1;
      break;
    }
    msgs[i].msg_len = static_cast<unsigned>(r);
  }
  return static_cast<int>(i);
}

extern "C" int recvmmsg(int fd, struct mmsghdr* msgs, unsigned int n, unsigned int flags, struct timespec* timeout) {
  for (unsigned i = 0; i < n; i++) {
    // The array is writable, so the padding is cleared in place, and one system call can then
    // handle the batch together with the timeout.
    msgs[i].msg_hdr.__pad1 = msgs[i].msg_hdr.__pad2 = msgs[i].msg_hdr.__pad3 = 0;
  }
  return static_cast<int>(syscall_result(sys_cancellable(SYS_recvmmsg, fd, msgs, n, flags, timeout)));
}

extern "C" int sockatmark(int fd) noexcept {
  int v;
  long r = sys(SYS_ioctl, fd, siocatmark, &v);
  // `v` holds a value only when the ioctl succeeded.
  if (r < 0) return static_cast<int>(syscall_result(r));
  return v;
}
