/* The fallbacks for kernels without the newer system calls, and the error
 * mapping of mmap: a seccomp filter in a child process makes those calls
 * fail as such a kernel (or policy) would, and the wrappers must still give
 * the documented results. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include "check.h"

/* Checks how the library's wrappers behave when chosen system calls are refused. main passes each
   test function to run together with a table of rules naming the calls and the error they give.
   Where a test first makes the raw call and expects ENOSYS, that proves the filter is in force, so
   a later success of the wrapper must come from its fallback. A result of 77 from run counts as
   skipped. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

#include "syscall_filter.h"

static void old_statx(void) {
  int fd = open("file", O_CREAT | O_WRONLY, 0604);
  CHECK_INT(write(fd, "abc", 3), 3);
  close(fd);
  CHECK_INT(symlink("file", "link"), 0);
  struct stat st;
  struct statx sx;
  CHECK_ERR(syscall(SYS_statx, AT_FDCWD, "file", 0, STATX_BASIC_STATS, &sx), ENOSYS);
  CHECK_INT(stat("file", &st), 0);
  /* Filling the structure with a nonzero byte exposes fields that the fallback leaves unset, such
     as the birth time and attributes expected to be 0 below. */
  memset(&sx, 0xee, sizeof sx);
  CHECK_INT(statx(AT_FDCWD, "file", AT_STATX_SYNC_AS_STAT, STATX_ALL, &sx), 0);
  /* Although STATX_ALL was requested, the mask must claim only the basic fields, because stat has
     no birth time to offer. */
  CHECK_HEX(sx.stx_mask, STATX_BASIC_STATS);
  CHECK_INT(sx.stx_size, 3);
  CHECK_INT(sx.stx_mode, st.st_mode);
  CHECK_INT(sx.stx_ino, st.st_ino);
  CHECK_INT(sx.stx_nlink, 1);
  CHECK_INT(sx.stx_blksize, st.st_blksize);
  CHECK_INT(sx.stx_blocks, st.st_blocks);
  CHECK_INT(sx.stx_uid, st.st_uid);
  CHECK_INT(sx.stx_gid, st.st_gid);
  CHECK_INT(sx.stx_mtime.tv_nsec, st.st_mtim.tv_nsec);
  CHECK_INT(sx.stx_ctime.tv_sec, st.st_ctim.tv_sec);
  CHECK_INT(sx.stx_btime.tv_sec, 0);
  CHECK_INT(sx.stx_attributes, 0);
  CHECK_INT(makedev(sx.stx_dev_major, sx.stx_dev_minor), st.st_dev);
  /* The type must be that of the link itself, which shows that the no-follow flag reaches the
     fallback. */
  CHECK_INT(statx(AT_FDCWD, "link", AT_SYMLINK_NOFOLLOW, STATX_ALL, &sx), 0);
  CHECK_INT(sx.stx_mode & S_IFMT, S_IFLNK);
  CHECK_INT(statx(AT_FDCWD, "/dev/null", 0, STATX_ALL, &sx), 0);
  CHECK_INT(stat("/dev/null", &st), 0);
  CHECK_INT(makedev(sx.stx_rdev_major, sx.stx_rdev_minor), st.st_rdev);
  CHECK_ERR(statx(AT_FDCWD, "missing", 0, STATX_ALL, &sx), ENOENT);
}

static void old_event_descriptors(void) {
  CHECK_ERR(syscall(SYS_epoll_create1, 0), ENOSYS);
  int ep = epoll_create1(0);
  CHECK(ep >= 0);
  /* The old epoll_create takes no flags, so the wrapper has to fail rather than return a
     descriptor without close-on-exec. */
  CHECK_ERR(epoll_create1(EPOLL_CLOEXEC), ENOSYS);       /* flags cannot be had */
  int p[2];
  CHECK_INT(pipe(p), 0);
  struct epoll_event ev = {EPOLLIN, {0}}, out;
  ev.data.fd = 77;
  CHECK_INT(epoll_ctl(ep, EPOLL_CTL_ADD, p[0], &ev), 0);
  CHECK_INT(write(p[1], "x", 1), 1);
  CHECK_INT(epoll_wait(ep, &out, 1, 0), 1);               /* through epoll_wait */
  CHECK_INT(out.data.fd, 77);
  sigset_t mask;
  sigemptyset(&mask);
  /* Plain epoll_wait cannot change the signal mask as one step with the wait, and setting it
     separately would leave a gap in which a signal could slip through. */
  CHECK_ERR(epoll_pwait(ep, &out, 1, 0, &mask), ENOSYS);  /* a mask needs the new call */

  int e = eventfd(5, 0);
  CHECK(e >= 0);
  eventfd_t v;
  CHECK_INT(eventfd_read(e, &v), 0);
  CHECK_INT(v, 5);
  CHECK_ERR(eventfd(0, EFD_CLOEXEC), ENOSYS);

  int in = inotify_init();
  CHECK(in >= 0);
  CHECK_ERR(inotify_init1(IN_CLOEXEC), ENOSYS);

  /* signalfd: the old call, and the flags set afterwards */
  sigaddset(&mask, SIGUSR1);
  sigprocmask(SIG_BLOCK, &mask, 0);
  int s = signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
  CHECK(s >= 0);
  CHECK_INT(fcntl(s, F_GETFD), FD_CLOEXEC);
  CHECK(fcntl(s, F_GETFL) & O_NONBLOCK);
  struct signalfd_siginfo si;
  CHECK_ERR(read(s, &si, sizeof si), EAGAIN);
  raise(SIGUSR1);
  CHECK_INT(read(s, &si, sizeof si), sizeof si);
  CHECK_INT(si.ssi_signo, SIGUSR1);
  /* Without flags, neither close-on-exec nor non-blocking mode may be set, so the fallback must
     not add them unasked. */
  int plain = signalfd(-1, &mask, 0);
  CHECK_INT(fcntl(plain, F_GETFD), 0);
  CHECK(!(fcntl(plain, F_GETFL) & O_NONBLOCK));
}

/* setrlimit through the old per-thread call, made on every thread. */
enum { helpers = 3 };
/* Each helper sleeps on its own go semaphore, and done counts the reports. A helper fills its seen
   entry before posting done, so the entries may be read once done has been taken once per helper. */
static sem_t go[helpers], done;
static volatile int quit;
static struct rlimit seen[helpers];

/* The argument carries the helper's index. The wait is repeated because a signal handler can
   interrupt it, and quit is looked at only after a wake-up. */
static void *limit_reporter(void *arg) {
  int i = (int)(long)arg;
  for (;;) {
    while (sem_wait(&go[i])) {}
    if (quit) return 0;
    syscall(SYS_getrlimit, RLIMIT_NOFILE, &seen[i]);
    sem_post(&done);
  }
}

static void old_limits(void) {
  pthread_t t[helpers];
  sem_init(&done, 0, 0);
  /* The semaphores must be ready before the threads start, since each helper waits on its own at
     once. */
  for (int i = 0; i < helpers; i++) sem_init(&go[i], 0, 0);
  for (int i = 0; i < helpers; i++) pthread_create(&t[i], 0, limit_reporter, (void *)(long)i);
  struct rlimit r, saved;
  CHECK_ERR(syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, 0, &r), ENOSYS);
  CHECK_INT(getrlimit(RLIMIT_NOFILE, &saved), 0);
  r = saved;
  r.rlim_cur = 77;
  /* Only the soft limit changes, so the hard limit stays as it was read. The new value must then
     show through getrlimit, sysconf and every helper. */
  CHECK_INT(setrlimit(RLIMIT_NOFILE, &r), 0);
  CHECK_INT(getrlimit(RLIMIT_NOFILE, &r), 0);
  CHECK_INT(r.rlim_cur, 77);
  CHECK_INT(sysconf(_SC_OPEN_MAX), 77);
  for (int i = 0; i < helpers; i++) sem_post(&go[i]);
  for (int i = 0; i < helpers; i++) while (sem_wait(&done)) {}
  for (int i = 0; i < helpers; i++) CHECK_INT(seen[i].rlim_cur, 77);
  /* The soft limit is 77, so this makes the hard limit 76. A soft limit above the hard one is
     invalid, and the refused call must leave 77 in place. */
  r.rlim_max = r.rlim_cur - 1;
  CHECK_ERR(setrlimit(RLIMIT_NOFILE, &r), EINVAL);
  CHECK_INT(getrlimit(RLIMIT_NOFILE, &r), 0);
  CHECK_INT(r.rlim_cur, 77);
  /* quit is set before the posts, so each woken helper sees it and returns; the joins would
     otherwise never finish. */
  quit = 1;
  for (int i = 0; i < helpers; i++) sem_post(&go[i]);
  for (int i = 0; i < helpers; i++) pthread_join(t[i], 0);
}

static void refused_anonymous_memory(void) {
  /* The filter answers EPERM, but without an address hint the wrapper must report the refusal as
     ENOMEM. */
  void *p = mmap(0, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  CHECK(p == MAP_FAILED);
  CHECK_INT(errno, ENOMEM);
  /* with an address hint the kernel's own answer stands */
  p = mmap((void *)0x700000000000UL, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  CHECK(p == MAP_FAILED);
  CHECK_INT(errno, EPERM);
}

int main(void) {
  static const struct rule no_statx[] = {{SYS_statx, -1, 0, ENOSYS}};
  static const struct rule no_new_events[] = {
    {SYS_epoll_create1, -1, 0, ENOSYS}, {SYS_epoll_pwait, -1, 0, ENOSYS},
    {SYS_eventfd2, -1, 0, ENOSYS},      {SYS_inotify_init1, -1, 0, ENOSYS},
    {SYS_signalfd4, -1, 0, ENOSYS}};
  static const struct rule no_prlimit[] = {{SYS_prlimit64, -1, 0, ENOSYS}};
  /* Argument 3, counted from zero, is the flags argument of mmap, so the rule is aimed at private
     anonymous mappings. */
  static const struct rule anonymous_refused[] = {
    {SYS_mmap, 3, MAP_PRIVATE | MAP_ANONYMOUS, EPERM}};
  int skipped = 0;
  skipped |= run("statx fallback", no_statx, 1, old_statx) == 77;
  skipped |= run("event descriptor fallbacks", no_new_events, 5, old_event_descriptors) == 77;
  skipped |= run("setrlimit on every thread", no_prlimit, 1, old_limits) == 77;
  skipped |= run("refused anonymous memory", anonymous_refused, 1, refused_anonymous_memory) == 77;
  /* A skip is reported only when no check failed, so a missing filter in one run cannot hide a
     failure counted in another. */
  if (skipped && !check_failures) CHECK_SKIP("seccomp filters not available");
  return check_finish();
}
