/* sigwait, sigwaitinfo, sigtimedwait; a time-out holds under a stream of
 * other signals. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

/* Blocks two signals for the whole run, so that one sent to the process stays pending until a wait
   function takes it, then tries the waits with a queued value, short time-outs and limits out of
   range. The last part forks a child that keeps sending the parent a handled signal from outside
   the set, and times one 100 ms wait under that stream. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (e)); } while (0)

static volatile int hits;
static void count(int sig) { (void)sig; hits++; }

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + t.tv_nsec / 1e9;
}

int main(void) {
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  sigaddset(&set, SIGRTMIN);
  sigprocmask(SIG_BLOCK, &set, &old);

  raise(SIGUSR1);
  int sig = 0;
  errno = 55;
  CHECK_INT(sigwait(&set, &sig), 0);
  CHECK_INT(sig, SIGUSR1);
  CHECK_INT(errno, 55);

  union sigval v = {.sival_int = 42};
  sigqueue(getpid(), SIGRTMIN, v);
  siginfo_t si;
  memset(&si, 0, sizeof si);
  CHECK_INT(sigwaitinfo(&set, &si), SIGRTMIN);
  CHECK_INT(si.si_signo, SIGRTMIN);
  CHECK_INT(si.si_value.sival_int, 42);

  /* Both signals have been taken by now, so nothing is pending and a zero limit returns at once. */
  struct timespec zero = {0, 0};
  CHECK_ERR(sigtimedwait(&set, &si, &zero), EAGAIN);
  struct timespec shortly = {0, 20000000};
  CHECK_ERR(sigtimedwait(&set, 0, &shortly), EAGAIN);
  struct timespec bad = {0, 1000000000};
  CHECK_ERR(sigtimedwait(&set, &si, &bad), EINVAL);
  struct timespec negative = {-1, 0};
  CHECK_ERR(sigtimedwait(&set, &si, &negative), EINVAL);
  raise(SIGUSR1);
  CHECK_INT(sigtimedwait(&set, 0, &shortly), SIGUSR1);

  /* A child sends SIGUSR2 (handled, not waited for) every few milliseconds
   * for a minute or more.  Each one interrupts the wait; the 100 ms time-out
   * must still expire long before the stream ends. */
  signal(SIGUSR2, count);
  int parent = getpid();
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    struct timespec gap = {0, 3000000};
    /* At 3 ms or more a round, 20000 rounds last at least 60 s. The parent test ends the child
       early if the parent dies first. */
    for (int i = 0; i < 20000 && syscall(SYS_getppid) == parent; i++) {
      syscall(SYS_kill, parent, SIGUSR2);
      syscall(SYS_nanosleep, &gap, 0);
    }
    syscall(SYS_exit_group, 0);
  }
  /* The clock starts only after three signals have arrived, when the stream is known to be
     running. */
  while (hits < 3) {
    struct timespec t = {0, 1000000};
    nanosleep(&t, 0);
  }
  double start = now();
  struct timespec limit = {0, 100000000};
  CHECK_ERR(sigtimedwait(&set, &si, &limit), EAGAIN);
  double took = now() - start;
  /* The bound leaves room for a slow machine yet stays well below the 60 s stream, so a wait that
     began its full limit again after each interruption would exceed it. */
  if (took > 20.0) { CHECK_NOTE("sigtimedwait took too long under a signal stream\n"); CHECK(0); }
  kill((pid_t)pid, SIGKILL);
  syscall(SYS_wait4, pid, 0, 0, 0);
  signal(SIGUSR2, SIG_DFL);
  sigprocmask(SIG_SETMASK, &old, 0);
  return check_finish();
}
