/* Signal actions, sets and masks, sending and delivery. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>
#include "check.h"

/* Sends signals to its own process and checks what the handlers recorded, along with the results
   of the set, action, mask and alternate stack calls. The handlers report through shared volatile
   variables, and a test zeroes hits before the deliveries it counts. main runs the tests one after
   another in a single process, so a handler or blocked signal left behind would carry over into
   the next test. CHECK_ERR clears errno before the call so that a stale value cannot satisfy the
   check. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (e)); } while (0)

/* Only info_handler fills last_code, last_value, last_pid and last_uid; after a delivery to count
   they still hold older values. */
static volatile int hits, last_sig, last_code, last_value, last_pid, last_uid;
static void count(int sig) { hits++; last_sig = sig; }
/* Copies the fields out because the siginfo data is valid only while the handler runs. The value
   is meaningful for signals sent with sigqueue, not for those from kill or raise. */
static void info_handler(int sig, siginfo_t *si, void *ctx) {
  (void)ctx;
  hits++;
  last_sig = sig;
  last_code = si->si_code;
  last_value = si->si_value.sival_int;
  last_pid = si->si_pid;
  last_uid = si->si_uid;
}

static void test_sets(void) {
  sigset_t s;
  CHECK_INT(sigemptyset(&s), 0);
  CHECK(sigisemptyset(&s));
  for (int sig = 1; sig <= 64; sig++) CHECK_INT(sigismember(&s, sig), 0);
  CHECK_INT(sigfillset(&s), 0);
  /* Signals 32 to 34 are reserved: a filled set leaves them out, and adding or deleting them fails
     with EINVAL. */
  for (int sig = 1; sig <= 64; sig++) CHECK_INT(sigismember(&s, sig), !(sig >= 32 && sig <= 34));
  CHECK_INT(sigismember(&s, 31), 1);
  CHECK_INT(sigismember(&s, 32), 0);
  int bad[] = {0, -1, 32, 33, 34, 65, 1000};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    CHECK_ERR(sigaddset(&s, bad[i]), EINVAL);
    CHECK_ERR(sigdelset(&s, bad[i]), EINVAL);
  }
  /* A number out of range is reported as not a member, with 0 and not -1. */
  CHECK_INT(sigismember(&s, 0), 0);
  CHECK_INT(sigismember(&s, 65), 0);
  CHECK_INT(sigismember(&s, -3), 0);
  sigemptyset(&s);
  CHECK_INT(sigaddset(&s, SIGUSR1), 0);
  CHECK_INT(sigaddset(&s, 64), 0);
  CHECK_INT(sigismember(&s, 64), 1);
  /* Signal n occupies bit n - 1, so signal 64 is the top bit of the word. */
  CHECK_HEX(s.__bits[0], (1UL << 63) | (1UL << (SIGUSR1 - 1)));
  CHECK_INT(sigdelset(&s, 64), 0);
  CHECK(!sigisemptyset(&s));
  sigset_t a, b, r;
  sigemptyset(&a); sigemptyset(&b);
  /* As bits, a is 3 and b is 6, so the intersection is 2 and the union 7. */
  sigaddset(&a, 1); sigaddset(&a, 2); sigaddset(&b, 2); sigaddset(&b, 3);
  sigandset(&r, &a, &b);
  CHECK_HEX(r.__bits[0], 2);
  sigorset(&r, &a, &b);
  CHECK_HEX(r.__bits[0], 7);
  CHECK_INT(SIGRTMIN, 35);
  CHECK_INT(SIGRTMAX, 64);
  CHECK_INT(__libc_current_sigrtmin(), 35);
}

static void test_actions(void) {
  struct sigaction sa, old;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = count;
  int bad[] = {0, -1, 32, 33, 34, 65, 200};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    CHECK_ERR(sigaction(bad[i], &sa, 0), EINVAL);
    CHECK_ERR(sigaction(bad[i], 0, &old), EINVAL);
  }
  /* These two cannot be caught or ignored, but reading their action is allowed. */
  CHECK_ERR(sigaction(SIGKILL, &sa, 0), EINVAL);
  CHECK_ERR(sigaction(SIGSTOP, &sa, 0), EINVAL);
  CHECK_INT(sigaction(SIGKILL, 0, &old), 0);

  /* install, read back, raise */
  sigemptyset(&sa.sa_mask);
  sigaddset(&sa.sa_mask, SIGUSR2);
  sa.sa_flags = SA_RESTART;
  CHECK_INT(sigaction(SIGUSR1, &sa, 0), 0);
  memset(&old, 0, sizeof old);
  CHECK_INT(sigaction(SIGUSR1, 0, &old), 0);
  CHECK(old.sa_handler == count);
  CHECK(old.sa_flags & SA_RESTART);
  CHECK_INT(sigismember(&old.sa_mask, SIGUSR2), 1);
  hits = 0;
  /* raise returns only after the handler has run, so hits can be checked at once. The same holds
     for kill to the own process here, as the signal is not blocked. */
  CHECK_INT(raise(SIGUSR1), 0);
  CHECK_INT(hits, 1);
  CHECK_INT(last_sig, SIGUSR1);
  CHECK_INT(kill(getpid(), SIGUSR1), 0);
  CHECK_INT(hits, 2);
  CHECK_ERR(kill(getpid(), 65), EINVAL);
  CHECK_ERR(raise(-1), EINVAL);
  CHECK_ERR(killpg(-1, SIGUSR1), EINVAL);
  /* Signal 0 delivers nothing and only checks that the group can be signalled. */
  CHECK_INT(killpg(getpgrp(), 0), 0);

  /* signal() returns the previous handler and installs with SA_RESTART */
  CHECK(signal(SIGUSR1, SIG_IGN) == count);
  CHECK(signal(SIGUSR1, count) == SIG_IGN);
  CHECK(signal(33, count) == SIG_ERR);
  CHECK(bsd_signal(SIGUSR2, count) == SIG_DFL);
  CHECK(__sysv_signal(SIGUSR2, SIG_DFL) == count);
  CHECK_INT(sigaction(SIGUSR1, 0, &old), 0);
  CHECK(old.sa_flags & SA_RESTART);
  /* A flag of 1 removes SA_RESTART and 0 puts it back; the handler stays installed in both cases. */
  CHECK_INT(siginterrupt(SIGUSR1, 1), 0);
  CHECK_INT(sigaction(SIGUSR1, 0, &old), 0);
  CHECK(!(old.sa_flags & SA_RESTART));
  CHECK(old.sa_handler == count);
  CHECK_INT(siginterrupt(SIGUSR1, 0), 0);
  CHECK_INT(sigaction(SIGUSR1, 0, &old), 0);
  CHECK(old.sa_flags & SA_RESTART);
  CHECK_ERR(siginterrupt(34, 1), EINVAL);
  CHECK_INT(sigignore(SIGUSR1), 0);
  CHECK(signal(SIGUSR1, SIG_DFL) == SIG_IGN);
  CHECK_ERR(sigignore(32), EINVAL);

  /* SIGABRT goes through the same interface */
  CHECK(signal(SIGABRT, count) == SIG_DFL);
  hits = 0;
  /* raise is used because abort would end the process even after the handler returned. */
  raise(SIGABRT);
  CHECK_INT(hits, 1);
  CHECK(signal(SIGABRT, SIG_DFL) == count);
}

static void test_siginfo_and_queue(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = info_handler;
  sa.sa_flags = SA_SIGINFO;
  CHECK_INT(sigaction(SIGRTMIN + 1, &sa, 0), 0);
  CHECK_INT(sigaction(SIGUSR2, &sa, 0), 0);
  /* queued real-time signals keep their values and their order */
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGRTMIN + 1);
  /* While blocked, the three signals stay queued and do not reach the handler. */
  CHECK_INT(sigprocmask(SIG_BLOCK, &block, &old), 0);
  for (int i = 0; i < 3; i++) {
    union sigval v = {.sival_int = 100 + i};
    CHECK_INT(sigqueue(getpid(), SIGRTMIN + 1, v), 0);
  }
  sigset_t pend;
  CHECK_INT(sigpending(&pend), 0);
  CHECK_INT(sigismember(&pend, SIGRTMIN + 1), 1);
  siginfo_t si;
  /* Takes the first queued signal, value 100, without running the handler. Restoring the mask then
     delivers the other two, so hits is 2 and the last value 102. */
  CHECK_INT(sigwaitinfo(&block, &si), SIGRTMIN + 1);
  CHECK_INT(si.si_code, SI_QUEUE);
  CHECK_INT(si.si_value.sival_int, 100);
  CHECK_INT(si.si_pid, getpid());
  CHECK_INT(si.si_uid, getuid());
  hits = 0;
  CHECK_INT(sigprocmask(SIG_SETMASK, &old, 0), 0);
  CHECK_INT(hits, 2);
  CHECK_INT(last_value, 102);
  CHECK_INT(last_code, SI_QUEUE);
  CHECK_INT(last_pid, getpid());
  union sigval v = {.sival_int = 7};
  CHECK_INT(sigqueue(getpid(), SIGUSR2, v), 0);
  CHECK_INT(last_sig, SIGUSR2);
  CHECK_INT(last_value, 7);
  CHECK_ERR(sigqueue(getpid(), 65, v), EINVAL);
  CHECK_INT(kill(getpid(), SIGUSR2), 0);
  /* si_code tells the senders apart: kill gives SI_USER, raise SI_TKILL and sigqueue SI_QUEUE. */
  CHECK_INT(last_code, SI_USER);
  CHECK_INT(raise(SIGUSR2), 0);
  CHECK_INT(last_code, SI_TKILL);
  signal(SIGUSR2, SIG_DFL);
}

static void test_masks(void) {
  sigset_t s, old, now;
  sigemptyset(&s);
  sigaddset(&s, SIGUSR1);
  CHECK_INT(pthread_sigmask(SIG_BLOCK, &s, &old), 0);
  CHECK_INT(pthread_sigmask(SIG_BLOCK, 0, &now), 0);
  CHECK_INT(sigismember(&now, SIGUSR1), 1);
  /* pthread_sigmask returns the error number itself, whereas sigprocmask returns -1 and sets
     errno. */
  CHECK_INT(pthread_sigmask(3, &s, 0), EINVAL);
  CHECK_INT(pthread_sigmask(-1, &s, 0), EINVAL);
  CHECK_INT(pthread_sigmask(99, 0, &now), 0);      /* how is ignored without a set */
  CHECK_ERR(sigprocmask(7, &s, 0), EINVAL);
  /* the reserved signals never show in a reported mask, even when blocked */
  sigset_t all;
  /* The bytes are set directly because sigfillset would leave out the reserved signals. */
  memset(&all, 0xff, sizeof all);
  CHECK_INT(pthread_sigmask(SIG_BLOCK, &all, 0), 0);
  CHECK_INT(pthread_sigmask(SIG_BLOCK, 0, &now), 0);
  CHECK_INT(sigismember(&now, 32), 0);
  CHECK_INT(sigismember(&now, 33), 0);
  CHECK_INT(sigismember(&now, 34), 0);
  CHECK_INT(sigismember(&now, 35), 1);
  unsigned long raw = 0;
  /* The direct system call shows the kernel's own mask, reserved signals included. Only SIGKILL
     and SIGSTOP are missing, since the kernel never blocks them. The 8 is the size of the mask in
     bytes. */
  syscall(SYS_rt_sigprocmask, SIG_BLOCK, 0, &raw, 8);
  CHECK_HEX(raw, ~0UL & ~((1UL << (SIGKILL - 1)) | (1UL << (SIGSTOP - 1))));
  /* old was saved before SIGUSR1 was blocked, so this unblocks that signal too. */
  CHECK_INT(sigprocmask(SIG_SETMASK, &old, 0), 0);

  /* sighold / sigrelse / sigset with SIG_HOLD */
  signal(SIGUSR1, count);
  CHECK_INT(sighold(SIGUSR1), 0);
  hits = 0;
  raise(SIGUSR1);
  CHECK_INT(hits, 0);
  CHECK_INT(sigpending(&now), 0);
  CHECK_INT(sigismember(&now, SIGUSR1), 1);
  CHECK_INT(sigrelse(SIGUSR1), 0);
  CHECK_INT(hits, 1);
  CHECK_ERR(sighold(33), EINVAL);
  CHECK_ERR(sigrelse(0), EINVAL);
  /* SIG_HOLD blocks the signal and keeps its handler. sigset returns SIG_HOLD if the signal was
     already blocked and the old handler otherwise; setting a real handler unblocks it again. */
  CHECK(sigset(SIGUSR1, SIG_HOLD) == count);
  CHECK(sigset(SIGUSR1, SIG_HOLD) == SIG_HOLD);
  pthread_sigmask(SIG_BLOCK, 0, &now);
  CHECK_INT(sigismember(&now, SIGUSR1), 1);
  CHECK(sigset(SIGUSR1, count) == SIG_HOLD);
  pthread_sigmask(SIG_BLOCK, 0, &now);
  CHECK_INT(sigismember(&now, SIGUSR1), 0);
  CHECK(sigset(SIGUSR1, SIG_DFL) == count);
  CHECK(sigset(34, SIG_DFL) == SIG_ERR);

  /* sigsuspend and sigpause wait with a temporary mask */
  signal(SIGUSR1, count);
  sighold(SIGUSR1);
  /* Raised while blocked, the signal is already pending, so sigsuspend delivers it and returns
     without waiting. Afterwards the former mask is back and SIGUSR1 is blocked again. */
  raise(SIGUSR1);
  hits = 0;
  sigset_t wait_mask;
  sigemptyset(&wait_mask);
  CHECK_ERR(sigsuspend(&wait_mask), EINTR);
  CHECK_INT(hits, 1);
  pthread_sigmask(SIG_BLOCK, 0, &now);
  CHECK_INT(sigismember(&now, SIGUSR1), 1);
  raise(SIGUSR1);
  CHECK_ERR(sigpause(SIGUSR1), EINTR);
  CHECK_INT(hits, 2);
  sigrelse(SIGUSR1);
  signal(SIGUSR1, SIG_DFL);
}

static void test_altstack(void) {
  static char stack[16384];
  /* 1024 bytes is below the minimum size, hence ENOMEM. */
  stack_t ss = {stack, 0, 1024}, old;
  CHECK_ERR(sigaltstack(&ss, 0), ENOMEM);
  ss.ss_flags = SS_ONSTACK;
  ss.ss_size = sizeof stack;
  CHECK_ERR(sigaltstack(&ss, 0), EINVAL);
  /* The size is not checked when the stack is being disabled, so 1 passes. */
  ss.ss_flags = SS_DISABLE;
  ss.ss_size = 1;
  CHECK_INT(sigaltstack(&ss, 0), 0);
  ss.ss_flags = 0;
  ss.ss_size = sizeof stack;
  CHECK_INT(sigaltstack(&ss, 0), 0);
  CHECK_INT(sigaltstack(0, &old), 0);
  CHECK(old.ss_sp == stack);
  CHECK_INT(old.ss_size, sizeof stack);
  CHECK_INT(old.ss_flags, 0);
  ss.ss_flags = 99;
  CHECK_ERR(sigaltstack(&ss, 0), EINVAL);
  ss.ss_flags = SS_DISABLE;
  CHECK_INT(sigaltstack(&ss, 0), 0);
}

/* A blocking read on a pipe, interrupted by a timer signal: restarted with
 * SA_RESTART, failing with EINTR without it.  The timer repeats every
 * 50 ms, so a signal that comes before the read has begun is followed by
 * one that comes during it.  From the `feed_after`-th signal of a round on,
 * the handler itself writes a byte, which a restarted read then returns
 * (and which ends a read that was restarted where it should have failed).
 * A round in which no signal came during the read proves nothing and is
 * run again. */
static volatile int in_read, during, round_hits, feed_after, feed_fd = -1;
/* Sets during only if the signal arrives between the two writes to in_read, which is how a round
   is known to count. */
static void timed(int sig) {
  hits++;
  last_sig = sig;
  if (in_read) during = 1;
  if (++round_hits >= feed_after && feed_fd >= 0) syscall(SYS_write, feed_fd, "z", 1);
}

/* Returns 1 if the read got a byte, else the negated errno. Rounds 0 to 9 are repeated when no
   signal fell in the read; round 10 is returned as it is. */
static int read_with_timer(int after) {
  for (int round = 0;; round++) {
    int p[2];
    pipe(p);
    during = 0;
    in_read = 0;
    round_hits = 0;
    feed_after = after;
    feed_fd = p[1];
    struct itimerval it = {{0, 50000}, {0, 50000}}, off = {{0, 0}, {0, 0}};
    setitimer(ITIMER_REAL, &it, 0);
    char c;
    errno = 0;
    in_read = 1;
    int r = (int)read(p[0], &c, 1);
    /* Saved at once, since the calls that follow may change errno. */
    int e = errno;
    in_read = 0;
    setitimer(ITIMER_REAL, &off, 0);
    /* Cleared before the pipe is closed, so that a late signal cannot write to a closed or reused
       descriptor. */
    feed_fd = -1;
    close(p[0]);
    close(p[1]);
    if (!during && round < 10) continue;
    return r == 1 ? 1 : -e;
  }
}

static void test_restart(void) {
  hits = 0;
  last_sig = 0;
  signal(SIGALRM, timed);
  /* The first signal already writes the byte, which the restarted read picks up. */
  CHECK_INT(read_with_timer(1), 1);
  CHECK(hits >= 1);
  CHECK_INT(last_sig, SIGALRM);
  CHECK_INT(siginterrupt(SIGALRM, 1), 0);
  /* The first signal should end the read. The byte would come only with the 20th, after about a
     second, and turn a wrongly restarted read into a result of 1 instead of a hang. */
  CHECK_INT(read_with_timer(20), -EINTR);
  signal(SIGALRM, SIG_DFL);
}

int main(void) {
  test_sets();
  test_actions();
  test_siginfo_and_queue();
  test_masks();
  test_altstack();
  test_restart();
  return check_finish();
}
