/* Event descriptors: epoll over pipes, eventfd counters, signals read from
 * a signalfd, timerfd expirations and inotify events. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

/* Exercises the descriptor-based event calls one family at a time: each test creates its
   descriptors, checks their flags and the data read from them, provokes errors and closes them
   again. main runs the tests in order, and a failed check does not stop the later ones. CHECK_ERR
   clears errno first so that a value left by an earlier call cannot satisfy it, and it wants both
   -1 and the exact code. The inotify test creates a directory in the working directory, so it
   needs one where that name is still free. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

static void test_epoll(void) {
  CHECK_ERR(epoll_create(0), EINVAL);
  CHECK_ERR(epoll_create(-1), EINVAL);
  CHECK_ERR(epoll_create1(12345), EINVAL);
  int ep = epoll_create(1);
  CHECK(ep >= 0);
  CHECK_INT(fcntl(ep, F_GETFD), 0);
  close(ep);
  ep = epoll_create1(EPOLL_CLOEXEC);
  CHECK_INT(fcntl(ep, F_GETFD), FD_CLOEXEC);

  int p[2];
  CHECK_INT(pipe(p), 0);
  struct epoll_event ev = {EPOLLIN, {0}};
  /* A value that uses all eight bytes shows that the user data comes back whole, not just its low
     half. */
  ev.data.u64 = 0x1122334455667788UL;
  CHECK_INT(epoll_ctl(ep, EPOLL_CTL_ADD, p[0], &ev), 0);
  CHECK_ERR(epoll_ctl(ep, EPOLL_CTL_ADD, p[0], &ev), EEXIST);
  struct epoll_event out[4];
  CHECK_INT(epoll_wait(ep, out, 4, 0), 0);
  CHECK_INT(write(p[1], "x", 1), 1);
  CHECK_INT(epoll_wait(ep, out, 4, 1000), 1);
  CHECK_HEX(out[0].events, EPOLLIN);
  CHECK_HEX(out[0].data.u64, 0x1122334455667788UL);
  /* The byte written above is still unread, so changing the registration makes the pipe ready
     again and gives one edge. With no new write, the second wait finds nothing. */
  ev.events = EPOLLIN | EPOLLET;
  ev.data.fd = p[0];
  CHECK_INT(epoll_ctl(ep, EPOLL_CTL_MOD, p[0], &ev), 0);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGUSR2);
  CHECK_INT(epoll_pwait(ep, out, 4, 0, &mask), 1);
  CHECK_INT(out[0].data.fd, p[0]);
  CHECK_INT(epoll_pwait(ep, out, 4, 0, &mask), 0);       /* edge-triggered: reported once */
  CHECK_INT(epoll_ctl(ep, EPOLL_CTL_DEL, p[0], 0), 0);
  CHECK_ERR(epoll_ctl(ep, EPOLL_CTL_DEL, p[0], 0), ENOENT);
  CHECK_ERR(epoll_wait(ep, out, 0, 0), EINVAL);
  CHECK_ERR(epoll_wait(p[0], out, 4, 0), EINVAL);
  close(p[0]);
  close(p[1]);
  close(ep);
}

static void test_eventfd(void) {
  /* The counter starts at 3 and the write adds 4, so the read gives 7 and resets it to zero. The
     next read would have to block, hence EAGAIN. */
  int fd = eventfd(3, EFD_NONBLOCK | EFD_CLOEXEC);
  CHECK(fd >= 0);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  CHECK(fcntl(fd, F_GETFL) & O_NONBLOCK);
  eventfd_t v = 0;
  CHECK_INT(eventfd_write(fd, 4), 0);
  CHECK_INT(eventfd_read(fd, &v), 0);
  CHECK_INT(v, 7);
  errno = 0;
  CHECK_INT(eventfd_read(fd, &v), -1);                   /* empty, non-blocking */
  CHECK_INT(errno, EAGAIN);
  /* This is the largest value the counter can hold, and it fits because the read above emptied it.
     Adding 1 more would have to wait for a reader. */
  CHECK_INT(eventfd_write(fd, 0xfffffffffffffffeUL), 0);
  CHECK_INT(eventfd_write(fd, 1), -1);                    /* would overflow */
  CHECK_INT(errno, EAGAIN);
  close(fd);
  /* In semaphore mode a read takes 1 instead of the whole count, so the initial 2 serves exactly
     two reads. A third would block, as this descriptor is not non-blocking. */
  fd = eventfd(2, EFD_SEMAPHORE);
  CHECK_INT(eventfd_read(fd, &v), 0);
  CHECK_INT(v, 1);
  CHECK_INT(eventfd_read(fd, &v), 0);
  CHECK_INT(v, 1);
  close(fd);
  CHECK_ERR(eventfd(0, 0x10), EINVAL);
}

static void test_signalfd(void) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  /* The signal must be blocked before it is sent; otherwise its default action would end the
     process instead of leaving it pending for the descriptor. */
  sigprocmask(SIG_BLOCK, &set, 0);
  int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  CHECK(fd >= 0);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  struct signalfd_siginfo si;
  CHECK_ERR(read(fd, &si, sizeof si), EAGAIN);
  union sigval value = {.sival_int = 31337};
  CHECK_INT(sigqueue(getpid(), SIGUSR1, value), 0);
  CHECK_INT(read(fd, &si, sizeof si), sizeof si);
  CHECK_INT(si.ssi_signo, SIGUSR1);
  CHECK_INT(si.ssi_code, SI_QUEUE);
  CHECK_INT(si.ssi_pid, getpid());
  CHECK_INT(si.ssi_int, 31337);
  /* the same descriptor, now for another signal as well */
  sigaddset(&set, SIGUSR2);
  /* SIGUSR2 has to be blocked before the raise below, for the same reason. Passing the existing
     descriptor replaces its mask and returns the same number. */
  sigprocmask(SIG_BLOCK, &set, 0);
  CHECK_INT(signalfd(fd, &set, 0), fd);
  raise(SIGUSR2);
  CHECK_INT(read(fd, &si, sizeof si), sizeof si);
  CHECK_INT(si.ssi_signo, SIGUSR2);
  CHECK_ERR(signalfd(fd, &set, 0x1234), EINVAL);
  close(fd);
  sigprocmask(SIG_UNBLOCK, &set, 0);
}

static void test_timerfd(void) {
  int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  CHECK(fd >= 0);
  /* The interval comes first in the structure: the timer first fires after 1 ms, then every 2 ms.
     The read blocks until then and may count several expirations if the process is delayed, so the
     check below asks only for at least one. */
  struct itimerspec its = {{0, 2000000}, {0, 1000000}}, old, cur;
  CHECK_INT(timerfd_settime(fd, 0, &its, &old), 0);
  CHECK_INT(old.it_value.tv_sec == 0 && old.it_value.tv_nsec == 0, 1);
  unsigned long expirations = 0;
  CHECK_INT(read(fd, &expirations, 8), 8);
  CHECK(expirations >= 1);
  CHECK_INT(timerfd_gettime(fd, &cur), 0);
  CHECK_INT(cur.it_interval.tv_nsec, 2000000);
  /* an absolute deadline already passed fires at once */
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  /* The zero interval makes this a one-shot timer, which is why the count is exactly 1 here. */
  struct itimerspec abs = {{0, 0}, now};
  CHECK_INT(timerfd_settime(fd, TFD_TIMER_ABSTIME, &abs, 0), 0);
  CHECK_INT(read(fd, &expirations, 8), 8);
  CHECK_INT(expirations, 1);
  CHECK_ERR(timerfd_settime(fd, 0x100, &its, 0), EINVAL);
  close(fd);
  CHECK_ERR(timerfd_create(12345, 0), EINVAL);
}

static void test_inotify(void) {
  CHECK_INT(mkdir("watched", 0700), 0);
  int fd = inotify_init();
  CHECK(fd >= 0);
  close(fd);
  fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  CHECK(fd >= 0);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  int wd = inotify_add_watch(fd, "watched", IN_CREATE | IN_DELETE);
  CHECK(wd >= 0);
  /* The buffer is read as a struct inotify_event, so it needs that type's alignment, and room for
     the name that follows the header. */
  char buf[256] __attribute__((aligned(8)));
  CHECK_ERR(read(fd, buf, sizeof buf), EAGAIN);
  int f = open("watched/new-file", O_CREAT | O_WRONLY, 0600);
  close(f);
  long n = read(fd, buf, sizeof buf);
  CHECK(n >= (long)sizeof(struct inotify_event));
  struct inotify_event *e = (struct inotify_event *)buf;
  CHECK_INT(e->wd, wd);
  CHECK_HEX(e->mask, IN_CREATE);
  /* The length includes the padding after the name, so its exact value is not checked; the name
     itself is null-terminated. */
  CHECK(e->len > 0);
  CHECK_STR(e->name, "new-file");
  CHECK_INT(inotify_rm_watch(fd, wd), 0);
  CHECK_ERR(inotify_rm_watch(fd, wd), EINVAL);
  CHECK_ERR(inotify_add_watch(fd, "no-such-dir", IN_CREATE), ENOENT);
  close(fd);
  CHECK_ERR(inotify_init1(0x1234), EINVAL);
}

int main(void) {
  test_epoll();
  test_eventfd();
  test_signalfd();
  test_timerfd();
  test_inotify();
  return check_finish();
}
