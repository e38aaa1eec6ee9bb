/* POSIX timers: signal, no-notification and thread-notification timers. */
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

/* Creates POSIX timers that report by signal, by nothing at all, or by calling a function on a
   thread, and checks delivery, queries, deletion and refusals. Handlers and callbacks only update
   the static counters and flags; the main thread polls the counters through wait_for and does the
   checking. A timer is created, armed with arm, awaited, and then deleted. The two kinds of id are
   told apart by sign: not negative for signal timers, negative for thread timers. */
static volatile int signals_seen;
/* Counts a signal only if a timer sent it with the value 77 set in test_signal_timer, so a stray
   SIGUSR1 does not help the test pass. */
static void on_signal(int sig, siginfo_t *info, void *ctx) {
  (void)sig; (void)ctx;
  if (info->si_code == SI_TIMER && info->si_value.sival_int == 77) signals_seen++;
}

/* Waits up to thirty seconds for *counter to reach n. */
static int wait_for(volatile int *counter, int n) {
  struct timespec pause = {0, 1000000}, start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (*counter < n) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* Only whole seconds are compared, so the limit falls between 30 and 31 seconds after the
       start. */
    if (now.tv_sec - start.tv_sec > 30) break;
    /* A timer signal may end this sleep early; that is harmless, because the loop looks at the
       counter again. */
    nanosleep(&pause, NULL);
  }
  return *counter >= n;
}

/* The same length serves as first delay and as period. It goes straight into tv_nsec, so it must
   stay below one second; a zero would disarm the timer. */
static void arm(timer_t id, long interval_ns) {
  struct itimerspec its = {{0, interval_ns}, {0, interval_ns}};
  CHECK_INT(timer_settime(id, 0, &its, NULL), 0);
}

static void test_signal_timer(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_signal;
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  /* Must come before the timer is armed: the default action of SIGUSR1 ends the process. */
  sigaction(SIGUSR1, &sa, NULL);
  struct sigevent sev;
  memset(&sev, 0, sizeof sev);
  sev.sigev_notify = SIGEV_SIGNAL;
  sev.sigev_signo = SIGUSR1;
  sev.sigev_value.sival_int = 77;
  timer_t id;
  CHECK_INT(timer_create(CLOCK_MONOTONIC, &sev, &id), 0);
  CHECK((long)id >= 0);
  arm(id, 2000000);
  CHECK(wait_for(&signals_seen, 3));
  struct itimerspec now;
  CHECK_INT(timer_gettime(id, &now), 0);
  CHECK_INT(now.it_interval.tv_nsec, 2000000);
  CHECK(timer_getoverrun(id) >= 0);
  CHECK_INT(timer_delete(id), 0);
  errno = 0;
  CHECK_INT(timer_gettime(id, &now), -1);
  CHECK_INT(errno, EINVAL);

  /* A null event means SIGALRM; SIGEV_NONE just counts down. */
  CHECK_INT(timer_create(CLOCK_REALTIME, NULL, &id), 0);
  CHECK_INT(timer_delete(id), 0);
  sev.sigev_notify = SIGEV_NONE;
  CHECK_INT(timer_create(CLOCK_MONOTONIC, &sev, &id), 0);
  struct itimerspec its = {{0, 0}, {10, 0}};
  CHECK_INT(timer_settime(id, 0, &its, NULL), 0);
  CHECK_INT(timer_gettime(id, &now), 0);
  /* The lower bound lets up to two seconds pass between setting and reading the timer. */
  CHECK(now.it_value.tv_sec >= 8 && now.it_value.tv_sec <= 10);
  CHECK_INT(timer_delete(id), 0);

  sev.sigev_notify = 99;
  errno = 0;
  CHECK_INT(timer_create(CLOCK_MONOTONIC, &sev, &id), -1);
  CHECK_INT(errno, EINVAL);
}

/* ---- thread notification ---- */

static volatile int calls;
static volatile int wrong_value;
/* Starts at 1 and is cleared by the first notification that finds old thread-local data. */
static volatile int fresh_tls = 1;
static volatile int destructor_runs;
static pthread_t notifier;
static volatile int notifier_changed;
static pthread_key_t key;
static __thread int tls_value;

static void destructor(void *p) { (void)p; __atomic_fetch_add(&destructor_runs, 1, __ATOMIC_SEQ_CST); }

/* Runs once per expiry and leaves traces for the next run to look for: a thread-local 5, which
   must be zero again, and a non-null key value, whose destructor must run. The first call records
   its thread while calls is still 0; later calls must be on the same one. The second ends by
   pthread_exit and the third by cancellation. */
static void notify(union sigval v) {
  if (v.sival_int != 1234) wrong_value = 1;
  if (calls == 0) notifier = pthread_self();
  else if (!pthread_equal(notifier, pthread_self())) notifier_changed = 1;
  if (tls_value != 0) fresh_tls = 0;
  tls_value = 5;
  pthread_setspecific(key, (void *)1);
  int n = __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST);
  /* However a notification ends, the thread serves the next one. */
  if (n == 2) pthread_exit(NULL);
  if (n == 3) {
    pthread_cancel(pthread_self());
    /* Cancellation is deferred by default, so the request takes effect here. */
    pthread_testcancel();
  }
}

static void test_thread_timer(void) {
  /* The key must exist before the timer is armed, as notify stores a value in it. */
  pthread_key_create(&key, destructor);
  struct sigevent sev;
  memset(&sev, 0, sizeof sev);
  sev.sigev_notify = SIGEV_THREAD;
  sev.sigev_notify_function = notify;
  sev.sigev_value.sival_int = 1234;
  timer_t id;
  CHECK_INT(timer_create(CLOCK_MONOTONIC, &sev, &id), 0);
  CHECK((long)id < 0);
  arm(id, 3000000);
  /* Six calls take in the exit at the second and the cancellation at the third, with ordinary ones
     after them. */
  CHECK(wait_for(&calls, 6));
  CHECK(!wrong_value);
  CHECK(!notifier_changed);
  CHECK(fresh_tls);
  CHECK(!pthread_equal(notifier, pthread_self()));
  /* One fewer than the calls awaited: the sixth may have been counted while its destructor has yet
     to run. */
  CHECK(destructor_runs >= 5);
  struct itimerspec now;
  CHECK_INT(timer_gettime(id, &now), 0);
  CHECK_INT(now.it_interval.tv_nsec, 3000000);
  CHECK(timer_getoverrun(id) >= 0);
  /* After deletion no further notification begins; one already under way
   * when the timer went may still finish (at 3 ms a live timer would add
   * dozens in the pause). */
  int at_delete = calls;
  CHECK_INT(timer_delete(id), 0);
  struct timespec pause = {0, 100000000};
  nanosleep(&pause, NULL);
  CHECK(calls - at_delete <= 1);

  /* Attributes are honoured (a given stack size), and a kernel refusal
   * (a bad clock) is reported. */
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  sev.sigev_notify_attributes = &attr;
  int before = calls;
  CHECK_INT(timer_create(CLOCK_REALTIME, &sev, &id), 0);
  arm(id, 3000000);
  /* calls is not reset, so two more than before are awaited. The checks on the notifier thread are
     not repeated for this second timer. */
  CHECK(wait_for(&calls, before + 2));
  CHECK_INT(timer_delete(id), 0);
  errno = 0;
  CHECK_INT(timer_create(12345, &sev, &id), -1);
  CHECK_INT(errno, EINVAL);
}

int main(void) {
  test_signal_timer();
  test_thread_timer();
  return check_finish();
}
