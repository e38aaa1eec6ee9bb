// POSIX message queues.
#include <errno.h>
#include <fcntl.h>
#include <mqueue.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <stdarg.h>
#include "process/signal.h"
#include "runtime/syscall.h"

using tarn::sys;
using tarn::sys_cancellable;
using tarn::syscall_result;

namespace {

// The kernel takes queue names without the leading slash. Just one is dropped: "/jobs" becomes
// "jobs", but "//jobs" becomes "/jobs".
inline const char* queue_name(const char* name) { return *name == '/' ? name + 1 : name; }

}  // namespace

extern "C" {

mqd_t mq_open(const char* name, int flags, ...) noexcept {
  unsigned mode = 0;
  struct mq_attr* attr = nullptr;
  // The mode and attributes are passed only when a queue may be created. A null attr leaves the
  // queue's sizes to the system defaults.
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, unsigned);
    attr = va_arg(ap, struct mq_attr*);
    va_end(ap);
  }
  return static_cast<mqd_t>(syscall_result(sys(SYS_mq_open, queue_name(name), flags, mode, attr)));
}

// On Linux a queue descriptor is a file descriptor, so the ordinary close releases it.
int mq_close(mqd_t q) noexcept { return static_cast<int>(syscall_result(sys(SYS_close, q))); }

int mq_unlink(const char* name) noexcept {
  long r = sys(SYS_mq_unlink, queue_name(name));
  // POSIX names EACCES for a caller who may not remove the queue, where the kernel says EPERM.
  if (r == -EPERM) r = -EACCES;
  return static_cast<int>(syscall_result(r));
}

int mq_setattr(mqd_t q, const struct mq_attr* __restrict attr, struct mq_attr* __restrict old) noexcept {
  // One kernel call both reads and sets, and skips whichever pointer is null; mq_getattr relies on
  // this by passing no new attributes.
  return static_cast<int>(syscall_result(sys(SYS_mq_getsetattr, q, attr, old)));
}

int mq_getattr(mqd_t q, struct mq_attr* attr) noexcept { return mq_setattr(q, nullptr, attr); }

int mq_timedsend(mqd_t q, const char* message, size_t length, unsigned priority, const struct timespec* deadline) {
  return static_cast<int>(syscall_result(sys_cancellable(SYS_mq_timedsend, q, message, length, priority, deadline)));
}

int mq_send(mqd_t q, const char* message, size_t length, unsigned priority) {
  // A null deadline means no time limit.
  return mq_timedsend(q, message, length, priority, nullptr);
}

ssize_t mq_timedreceive(mqd_t q, char* __restrict message, size_t length, unsigned* __restrict priority,
                        const struct timespec* __restrict deadline) {
  return syscall_result(sys_cancellable(SYS_mq_timedreceive, q, message, length, priority, deadline));
}

ssize_t mq_receive(mqd_t q, char* message, size_t length, unsigned* priority) {
  return mq_timedreceive(q, message, length, priority, nullptr);
}

}  // extern "C"

// Notification by a thread: the kernel reports the event as a 32-byte
// message on a netlink socket, which a thread of our own waits for.
namespace {

constexpr int af_netlink = 16;
constexpr int sock_raw = 3;
constexpr int sock_cloexec = 02000000;
constexpr int msg_nosignal = 0x4000;
constexpr int msg_waitall = 0x100;
constexpr int cookie_length = 32;
constexpr unsigned char notify_woken_up = 1;

// Lives on the stack of mq_notify and is shared with the new thread until the thread posts
// registered; after that only mq_notify may touch it.
struct notify_request {
  mqd_t queue;
  int socket;
  void (*function)(union sigval);
  union sigval value;
  sem_t registered;
  int error;
};

// Registers for the event, reports the outcome through the request, then waits for the kernel's
// message and calls the user's function. Registration happens here, but mq_notify returns its
// error as if it had made the call itself.
void* notify_thread(void* p) {
  auto* request = static_cast<notify_request*>(p);
  // Copied out now because the request cannot be read once registered has been posted.
  int socket = request->socket;
  void (*function)(union sigval) = request->function;
  union sigval value = request->value;

  unsigned char cookie[cookie_length] = {};
  struct sigevent event = {};
  event.sigev_notify = SIGEV_THREAD;
  // For SIGEV_THREAD the kernel expects the netlink socket in the signal number field and a
  // pointer to the 32-byte cookie in the value. It sends the cookie back as the message.
  event.sigev_signo = socket;
  event.sigev_value.sival_ptr = cookie;
  long r = sys(SYS_mq_notify, request->queue, &event);
  // Stored before the post, so mq_notify sees it as soon as its wait ends.
  request->error = r < 0 ? static_cast<int>(-r) : 0;
  sem_post(&request->registered);  // the request is gone after this
  // After a failure the thread stays joinable, because mq_notify joins it and closes the socket.
  // Only a registered thread detaches itself and owns the socket.
  if (r < 0) return nullptr;

  pthread_detach(pthread_self());
  long n;
  do n = sys(SYS_recvfrom, socket, cookie, cookie_length, msg_nosignal | msg_waitall, 0, 0);
  while (n == -EINTR);
  sys(SYS_close, socket);
  // The kernel marks the last cookie byte with the reason for the message. A short read, an error
  // or a removed registration ends the thread without calling the function.
  if (n == cookie_length && cookie[cookie_length - 1] == notify_woken_up) function(value);
  return nullptr;
}

}  // namespace

extern "C" int mq_notify(mqd_t q, const struct sigevent* event) noexcept {
  // Removing a registration (null event) and the other kinds of notification need no thread, so
  // the kernel handles them directly.
  if (!event || event->sigev_notify != SIGEV_THREAD)
    return static_cast<int>(syscall_result(sys(SYS_mq_notify, q, event)));

  long s = sys(SYS_socket, af_netlink, sock_raw | sock_cloexec, 0);
  if (s < 0) return static_cast<int>(syscall_result(s));

  notify_request request;
  request.queue = q;
  request.socket = static_cast<int>(s);
  request.function = event->sigev_notify_function;
  request.value = event->sigev_value;
  request.error = 0;
  sem_init(&request.registered, 0, 0);

  pthread_attr_t attr;
  // Works on a copy, so forcing the joinable state below leaves the caller's attributes unchanged.
  // The thread has to start joinable for the error path to join it.
  if (event->sigev_notify_attributes) attr = *event->sigev_notify_attributes;
  else pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);

  unsigned long saved_mask;
  // A new thread inherits its creator's signal mask, so blocking signals across the creation keeps
  // the helper from running the application's handlers.
  tarn::block_signals(tarn::all_signal_mask, &saved_mask);
  pthread_t thread;
  int created = pthread_create(&thread, &attr, notify_thread, &request);
  tarn::restore_signals(&saved_mask);
  // No thread exists to take over the socket, so it is closed here, and any creation error is
  // reported as EAGAIN.
  if (created) {
    sys(SYS_close, request.socket);
    tarn::set_errno(EAGAIN);
    return -1;
  }

  int cancel_state;
  // sem_wait is a cancellation point. Leaving this frame early would destroy the request while the
  // thread still uses it. The loop goes back to waiting when a signal handler interrupts it.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  while (sem_wait(&request.registered)) {
  }
  pthread_setcancelstate(cancel_state, nullptr);
  sem_destroy(&request.registered);

  if (request.error) {
    sys(SYS_close, request.socket);
    pthread_join(thread, nullptr);
    tarn::set_errno(request.error);
    return -1;
  }
  return 0;
}
